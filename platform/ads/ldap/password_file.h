#pragma once
// The password of a simple bind, read from a file that only its owner may read.
#include <string>

#include "platform/base/status.h"

namespace plat::ads::ldap {

// Text that is wiped from memory when it goes; never printed.
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string text) : text_(std::move(text)) {}
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  Secret(Secret&& other) noexcept : text_(std::move(other.text_)) { other.Wipe(); }
  Secret& operator=(Secret&& other) noexcept;
  ~Secret() { Wipe(); }

  const std::string& text() const { return text_; }
  void Wipe();

 private:
  std::string text_;
};

// Reads the first line of `path` as the password. Refused, with `error` saying why and how to
// fix it: a file that is missing, not a regular file (or a symbolic link), not owned by this
// user, open to its group or to others in any way, longer than 1 KiB, or holding an empty
// password (an empty simple bind would be taken as an anonymous one). Failures are
// ERROR_ACCESS_DENIED for the permission faults and ERROR_FILE_NOT_FOUND or
// ERROR_INVALID_PASSWORD otherwise.
HRESULT ReadPasswordFile(const std::string& path, Secret* out, std::string* error);

}  // namespace plat::ads::ldap
