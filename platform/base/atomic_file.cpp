#include "platform/base/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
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

}  // namespace

std::uint32_t WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                  unsigned new_file_mode) {
  mode_t mode = static_cast<mode_t>(new_file_mode);
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

  std::string temp = target.string() + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Win32FromErrno(errno);
  std::uint32_t error = WriteAll(fd, bytes);
  if (error == ERROR_SUCCESS && ::fchmod(fd, mode) != 0) error = Win32FromErrno(errno);
  if (error == ERROR_SUCCESS && ::fsync(fd) != 0) error = Win32FromErrno(errno);
  if (::close(fd) != 0 && error == ERROR_SUCCESS) error = Win32FromErrno(errno);
  if (error == ERROR_SUCCESS && ::rename(temp.c_str(), target.c_str()) != 0)
    error = Win32FromErrno(errno);
  if (error != ERROR_SUCCESS) ::unlink(temp.c_str());
  return error;
}

}  // namespace plat
