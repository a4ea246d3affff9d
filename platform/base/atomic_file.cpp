#include "platform/base/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>
#include <unistd.h>

#include "platform/base/status.h"

namespace plat {
namespace {

std::uint32_t WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Win32FromErrno(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ERROR_SUCCESS;
}

// Attributes that describe who may use a file: the user attributes (where file security keeps
// a file's own descriptor) and the NT ACL a Samba file server keeps beside its files (a local
// folder may be a controller's own SYSVOL). Only root may write the latter; a replace that
// cannot keep it fails rather than drop it.
bool KeepsAttribute(const char* name) {
  return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, "security.NTACL") == 0;
}

// Carries the replaced file's attributes over to the new content, so replacing a file never
// loosens who may read it.
std::uint32_t CopyUserAttributes(const char* from, int to_fd) {
  ssize_t size = ::listxattr(from, nullptr, 0);
  if (size <= 0) return ERROR_SUCCESS;  // none, or a file system without attributes
  std::vector<char> names(static_cast<std::size_t>(size));
  size = ::listxattr(from, names.data(), names.size());
  if (size < 0) return Win32FromErrno(errno);
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    if (!KeepsAttribute(name)) continue;
    ssize_t length = ::getxattr(from, name, nullptr, 0);
    if (length < 0) return Win32FromErrno(errno);
    std::vector<char> value(static_cast<std::size_t>(length));
    length = ::getxattr(from, name, value.data(), value.size());
    if (length < 0) return Win32FromErrno(errno);
    if (::fsetxattr(to_fd, name, value.data(), static_cast<std::size_t>(length), 0) != 0)
      return Win32FromErrno(errno);
  }
  return ERROR_SUCCESS;
}

}  // namespace

std::uint32_t WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                  unsigned new_file_mode) {
  constexpr mode_t kPermissionBits = 0777;
  mode_t mode = static_cast<mode_t>(new_file_mode) & kPermissionBits;
  struct stat st;
  const bool replacing = ::stat(target.c_str(), &st) == 0;
  if (replacing) mode = st.st_mode & kPermissionBits;

  std::string temp = target.string() + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Win32FromErrno(errno);
  std::uint32_t error = WriteAll(fd, bytes);
  if (error == ERROR_SUCCESS && replacing) error = CopyUserAttributes(target.c_str(), fd);
  if (error == ERROR_SUCCESS && ::fchmod(fd, mode) != 0) error = Win32FromErrno(errno);
  if (error == ERROR_SUCCESS && ::fsync(fd) != 0) error = Win32FromErrno(errno);
  if (::close(fd) != 0 && error == ERROR_SUCCESS) error = Win32FromErrno(errno);
  if (error == ERROR_SUCCESS && ::rename(temp.c_str(), target.c_str()) != 0)
    error = Win32FromErrno(errno);
  if (error != ERROR_SUCCESS) ::unlink(temp.c_str());
  return error;
}

}  // namespace plat
