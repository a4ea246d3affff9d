#pragma once
// GUIDs: 128-bit identifiers of classes, interfaces, node types and directory objects.
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  auto operator<=>(const Guid&) const = default;
  bool IsNull() const { return *this == Guid{}; }

  // "{6B29FC40-CA47-1067-B31D-00DD010662DA}": the registry form, upper-case hex.
  std::string ToString() const;
  std::u16string ToWide() const;

  // The 16-byte wire form (first three fields little-endian), as directories store objectGUID.
  std::array<std::uint8_t, 16> ToBytes() const;
  static Guid FromBytes(const std::uint8_t* bytes);

  // Parses the registry form with braces; hex digits in either case. Anything else: nullopt.
  static std::optional<Guid> Parse(std::string_view text);
  static std::optional<Guid> Parse(std::u16string_view text);

  // A random (version 4) GUID from the system's entropy source.
  static Guid New();
};

// A GUID constant from its registry form, checked at compile time.
consteval Guid MakeGuid(const char (&text)[39]) {
  auto hex = [](char c) -> std::uint32_t {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw "bad hex digit in GUID";
  };
  auto field = [&](int pos, int digits) {
    std::uint32_t v = 0;
    for (int i = 0; i < digits; ++i) v = (v << 4) | hex(text[pos + i]);
    return v;
  };
  if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
      text[37] != '}')
    throw "GUID must be in registry form";
  Guid g;
  g.data1 = field(1, 8);
  g.data2 = static_cast<std::uint16_t>(field(10, 4));
  g.data3 = static_cast<std::uint16_t>(field(15, 4));
  g.data4[0] = static_cast<std::uint8_t>(field(20, 2));
  g.data4[1] = static_cast<std::uint8_t>(field(22, 2));
  for (int i = 0; i < 6; ++i) g.data4[2 + i] = static_cast<std::uint8_t>(field(25 + 2 * i, 2));
  return g;
}

}  // namespace plat

template <>
struct std::hash<plat::Guid> {
  std::size_t operator()(const plat::Guid& g) const noexcept;
};
