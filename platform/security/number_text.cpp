/*
 * Parses unsigned digit strings in base 10 or 16 under a caller-given ceiling, and formats values
 * as 0x-prefixed lowercase hex.
 */
#include "platform/security/number_text.h"

#include <cstdio>

namespace plat::sec {

bool ParseUnsigned(std::string_view digits, int base, std::uint64_t limit, std::uint64_t* out) {
  if (digits.empty()) return false;
  std::uint64_t v = 0;
  for (char c : digits) {
    int d = (c >= '0' && c <= '9')                ? c - '0'
            : base == 16 && (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : base == 16 && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
    if (d < 0 || d >= base) return false;
    // Tests v*base+d <= limit by dividing instead of multiplying, so the check itself never wraps
    // the 64-bit value.
    if (v > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return false;
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  *out = v;
  return true;
}

std::string HexText(std::uint64_t value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(value));
  return buf;
}

}  // namespace plat::sec
