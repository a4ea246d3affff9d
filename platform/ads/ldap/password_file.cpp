/*
 * Reads a simple-bind password from a file into a Secret, a buffer zeroed with explicit_bzero when
 * it is truncated, reassigned or destroyed. ReadPasswordFile opens the path without following a
 * link. Through fstat on that same descriptor it checks that the file is regular, owned by the
 * effective user and closed to group and others. It then reads at most one byte past the limit
 * straight into a Secret, keeps the first line and moves the buffer to the caller. Each refusal
 * writes the path and the reason to *error.
 */
#include "platform/ads/ldap/password_file.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace plat::ads::ldap {
namespace {

constexpr std::uint32_t kErrorInvalidPassword = 86;
// Largest file accepted; the read buffer is one byte larger so that a longer file shows itself
// without being read whole.
constexpr std::size_t kMaxSize = 1024;

std::string Octal(mode_t mode) {
  char text[8];
  // Keeps only the permission, setuid, setgid and sticky bits; a regular file of mode 0100644
  // prints as 0644.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

Secret::Secret(std::size_t capacity)
    : buffer_(std::make_unique<char[]>(capacity)), capacity_(capacity) {}

Secret::Secret(Secret&& other) noexcept
    : buffer_(std::move(other.buffer_)), capacity_(other.capacity_), size_(other.size_) {
  // The source is left with a null buffer and no size, so its own Wipe has nothing to clear.
  other.capacity_ = other.size_ = 0;
}

Secret& Secret::operator=(Secret&& other) noexcept {
  if (this != &other) {
    // Zeroes this object's current buffer before taking the other's, so the secret it held is not
    // freed unwiped.
    Wipe();
    buffer_ = std::move(other.buffer_);
    capacity_ = other.capacity_;
    size_ = other.size_;
    other.capacity_ = other.size_ = 0;
  }
  return *this;
}

void Secret::Truncate(std::size_t size) {
  // A size beyond capacity is clamped, and the bytes from size_ to capacity_ are zeroed; with
  // capacity 1025 and size 6, the last 1019 bytes are zeroed.
  size_ = std::min(size, capacity_);
  if (buffer_) explicit_bzero(buffer_.get() + size_, capacity_ - size_);
}

void Secret::Wipe() {
  if (buffer_) explicit_bzero(buffer_.get(), capacity_);
  buffer_.reset();
  capacity_ = size_ = 0;
}

HRESULT ReadPasswordFile(const std::string& path, Secret* out, std::string* error) {
  // O_NOFOLLOW makes open fail with ELOOP when the last path component is a symbolic link. The
  // checks below all use this descriptor, so they judge the same file that is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP) {
      *error = "password file " + path + " is a symbolic link; name the file itself";
      return HresultFromWin32(ERROR_ACCESS_DENIED);
    }
    *error = "cannot open password file " + path + ": " + strerror(err);
    return HresultFromWin32(err == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
  }
  // Closes the descriptor on every return below.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "password file " + path + " is not a regular file";
    return HresultFromWin32(ERROR_ACCESS_DENIED);
  }
  if (st.st_uid != ::geteuid()) {
    *error = "password file " + path + " belongs to another user; it must be this user's own";
    return HresultFromWin32(ERROR_ACCESS_DENIED);
  }
  // Any group or other bit, even execute, refuses the file; 0600 and 0400 pass.
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    *error = "password file " + path + " is open to others (mode " + Octal(st.st_mode) +
             "); refused until only its owner may read it: chmod 600 " + path;
    return HresultFromWin32(ERROR_ACCESS_DENIED);
  }
  // Read straight into the secret's own buffer: no other copy of the password is made.
  Secret all(kMaxSize + 1);
  std::size_t used = 0;
  // Loops because read may return fewer bytes than asked; it stops at end of file or when all
  // kMaxSize + 1 bytes are filled.
  while (used < all.capacity()) {
    const ssize_t got = ::read(fd, all.data() + used, all.capacity() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = "cannot read password file " + path + ": " + strerror(errno);
      return HresultFromWin32(ERROR_ACCESS_DENIED);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  // Only a file longer than kMaxSize can fill the extra byte.
  if (used > kMaxSize) {
    *error = "password file " + path + " is longer than a password can be";
    return HresultFromWin32(kErrorInvalidPassword);
  }
  std::string_view content(all.data(), used);
  // With no newline, find gives npos and substr keeps everything; "s3cret\r\nnext" becomes
  // "s3cret\r" here and "s3cret" after the next line.
  content = content.substr(0, content.find('\n'));
  if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
  if (content.empty()) {
    *error = "password file " + path + " holds no password";
    return HresultFromWin32(kErrorInvalidPassword);
  }
  // The view lies in the same buffer, so cutting to its size keeps the password and zeroes
  // whatever followed, such as later lines.
  all.Truncate(content.size());
  *out = std::move(all);
  return S_OK;
}

}  // namespace plat::ads::ldap
