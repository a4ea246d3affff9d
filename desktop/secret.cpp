/*
 * Reads random bytes from /dev/urandom into lower-case hex tokens. Compares strings without
 * stopping at the first differing byte.
 */
#include "desktop/secret.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace webdesk {

std::optional<std::string> RandomToken(std::size_t bytes) {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<unsigned char> raw(bytes);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::read(fd, raw.data() + done, bytes - done);
    // Interrupted reads are retried. A zero or failed read ends the loop, and the short count then
    // yields nullopt instead of a partly filled token.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done < bytes) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char c : raw) {
    // Each byte becomes two hex digits, high nibble first, so 0xA7 gives "a7".
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0xF]);
  }
  return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // The length of a secret is no secret; its content is.
  if (a.size() != b.size()) return false;
  // Differences are ORed together, so every byte pair is visited wherever the first mismatch is.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

}  // namespace webdesk
