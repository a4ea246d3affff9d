/*
 * Implements Guid's text, byte and random forms. The narrow and UTF-16 Parse overloads share one
 * template, which checks the fixed 38-character braced layout and reads each field as hex at a
 * fixed offset. The byte form stores the first three fields least significant byte first and
 * copies data4 in order. FromBytes inverts it, and New reuses FromBytes to lay out random bytes
 * before fixing the version and variant bits. The hash mixes the byte form one byte at a time.
 */
#include "platform/base/guid.h"

#include <cstdio>
#include <random>

#include "platform/base/text.h"

namespace plat {
namespace {

int HexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

template <typename CharT>
std::optional<Guid> ParseAny(std::basic_string_view<CharT> text) {
  // The length and brace checks come first, so every fixed index used below is in range.
  if (text.size() != 38 || text[0] != '{' || text[37] != '}') return std::nullopt;
  for (int dash : {9, 14, 19, 24})
    if (text[dash] != '-') return std::nullopt;
  auto field = [&](int pos, int digits, std::uint32_t& out) {
    std::uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
      int h = HexValue(static_cast<char32_t>(text[pos + i]));
      if (h < 0) return false;
      v = (v << 4) | static_cast<std::uint32_t>(h);
    }
    out = v;
    return true;
  };
  Guid g;
  std::uint32_t v = 0;
  if (!field(1, 8, g.data1)) return std::nullopt;
  if (!field(10, 4, v)) return std::nullopt;
  g.data2 = static_cast<std::uint16_t>(v);
  if (!field(15, 4, v)) return std::nullopt;
  g.data3 = static_cast<std::uint16_t>(v);
  for (int i = 0; i < 8; ++i) {
    // The first two data4 bytes sit before the fourth dash, at positions 20 and 22. The last six
    // follow it, from i = 2 at 25 up to i = 7 at 35.
    int pos = i < 2 ? 20 + 2 * i : 25 + 2 * (i - 2);
    if (!field(pos, 2, v)) return std::nullopt;
    g.data4[i] = static_cast<std::uint8_t>(v);
  }
  return g;
}

}  // namespace

std::string Guid::ToString() const {
  // The 38 characters plus the terminating null fit in 40.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2,
                data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6],
                data4[7]);
  return buf;
}

std::u16string Guid::ToWide() const { return Utf8ToUtf16(ToString()); }

std::array<std::uint8_t, 16> Guid::ToBytes() const {
  std::array<std::uint8_t, 16> b{};
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[4 + i] = static_cast<std::uint8_t>(data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[6 + i] = static_cast<std::uint8_t>(data3 >> (8 * i));
  for (int i = 0; i < 8; ++i) b[8 + i] = data4[i];
  return b;
}

Guid Guid::FromBytes(const std::uint8_t* b) {
  Guid g;
  g.data1 = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
            static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  g.data2 = static_cast<std::uint16_t>(b[4] | b[5] << 8);
  g.data3 = static_cast<std::uint16_t>(b[6] | b[7] << 8);
  for (int i = 0; i < 8; ++i) g.data4[i] = b[8 + i];
  return g;
}

std::optional<Guid> Guid::Parse(std::string_view text) { return ParseAny(text); }
std::optional<Guid> Guid::Parse(std::u16string_view text) { return ParseAny(text); }

Guid Guid::New() {
  // Each thread has its own device, made on its first use in that thread.
  static thread_local std::random_device device;
  std::array<std::uint8_t, 16> b{};
  for (int i = 0; i < 16; i += 4) {
    std::uint32_t r = device();
    for (int j = 0; j < 4; ++j) b[i + j] = static_cast<std::uint8_t>(r >> (8 * j));
  }
  Guid g = FromBytes(b.data());
  // Keeps the low 12 bits and sets the top four to 0100, so data3 >> 12 is always 4.
  g.data3 = static_cast<std::uint16_t>((g.data3 & 0x0FFF) | 0x4000);  // version 4
  g.data4[0] = static_cast<std::uint8_t>((g.data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

}  // namespace plat

std::size_t std::hash<plat::Guid>::operator()(const plat::Guid& g) const noexcept {
  auto b = g.ToBytes();
  std::size_t h = 1469598103934665603ull;
  for (auto byte : b) h = (h ^ byte) * 1099511628211ull;
  return h;
}
