#pragma once
// The password of a simple bind, read from a file that only its owner may read.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace plat::ads::ldap {

// Text that is wiped from memory when it goes; never printed. It lives in one buffer of its own
// from the moment it is read: moves hand the buffer over (a std::string would copy a short text
// out of its inline buffer and leave it there), and the one buffer is wiped when it dies.
class Secret {
 public:
  Secret() = default;
  // An empty buffer of `capacity` bytes, filled through data() and then cut to its length.
  explicit Secret(std::size_t capacity);
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  Secret(Secret&& other) noexcept;
  Secret& operator=(Secret&& other) noexcept;
  ~Secret() { Wipe(); }

  std::string_view text() const { return {buffer_.get(), size_}; }
  char* data() { return buffer_.get(); }
  std::size_t capacity() const { return capacity_; }
  // Keeps the first `size` bytes as the text; the rest of the buffer is wiped.
  void Truncate(std::size_t size);
  void Wipe();

 private:
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// Reads the first line of `path` as the password. Refused, with `error` saying why and how to
// fix it: a file that is missing, not a regular file (or a symbolic link), not owned by this
// user, open to its group or to others in any way, longer than 1 KiB, or holding an empty
// password (an empty simple bind would be taken as an anonymous one). Failures are
// ERROR_ACCESS_DENIED for the permission faults and ERROR_FILE_NOT_FOUND or
// ERROR_INVALID_PASSWORD otherwise.
HRESULT ReadPasswordFile(const std::string& path, Secret* out, std::string* error);

}  // namespace plat::ads::ldap
