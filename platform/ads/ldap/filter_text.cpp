#include "platform/ads/ldap/filter_text.h"

namespace plat::ads::ldap {

std::string FilterText(const Filter& filter) {
  // Filter::ToString already escapes the characters that carry structure; what is left to
  // escape are the bytes a server might not take raw.
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string text = filter.ToString();
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) {
      out += '\\';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace plat::ads::ldap
