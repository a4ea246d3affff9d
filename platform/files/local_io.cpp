/*
 * Reads whole local files with POSIX calls, maps errno to platform error codes, and stores results
 * as the thread's last error.
 */
#include "platform/files/local_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/base/status.h"

namespace plat::files {

std::uint32_t ReadLocalFile(const std::filesystem::path& path, std::string* bytes) {
  bytes->clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Win32FromErrno(errno);
  struct stat st;
  // A folder opens read-only on POSIX, so it is refused here; a failed fstat does not stop the
  // read.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return ERROR_ACCESS_DENIED;
  }
  char buf[65536];
  std::uint32_t error = ERROR_SUCCESS;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // Interrupted reads are retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno == EIO ? ERROR_READ_FAULT : Win32FromErrno(errno);
      break;
    }
    if (n == 0) break;
    bytes->append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // A read error drops the partial content, so callers get the whole file or nothing.
  if (error != ERROR_SUCCESS) bytes->clear();
  return error;
}

std::uint32_t Finish(std::uint32_t error) {
  SetLastError(error);
  return error;
}

}  // namespace plat::files
