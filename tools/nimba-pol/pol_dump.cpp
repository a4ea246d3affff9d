/*
 * Turns one parsed registry policy entry into text, either a tab-separated line or a JSON object.
 * Both forms show type 1 as its decoded text and type 4 as its number, and every other type as
 * lowercase hex of the raw data.
 */
#include "tools/nimba-pol/pol_dump.h"

#include <nlohmann/json.hpp>

namespace {

constexpr std::uint32_t kString = 1;
constexpr std::uint32_t kDword = 4;

// Doubling backslashes keeps the escapes unambiguous: a real tab becomes \t, while a literal
// backslash followed by t becomes \\t.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

// High nibble first, so {0x5B, 0x00, 0xAB} becomes "5b00ab".
std::string Hex(const std::vector<std::uint8_t>& data) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (auto b : data) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

}  // namespace

std::string FormatPolicyLine(const PolicyEntry& e) {
  // A string entry shows its decoded text and not its raw bytes; the size column still gives the
  // raw byte count.
  std::string data = e.type == kString ? Escape(e.text)
                     : e.type == kDword ? std::to_string(e.number)
                                        : Hex(e.data);
  return Escape(e.key) + '\t' + Escape(e.valueName) + '\t' + std::to_string(e.type) + '\t' +
         std::to_string(e.size) + '\t' + data;
}

std::string FormatPolicyJson(const PolicyEntry& e) {
  // ordered_json keeps the fields in insertion order. The library escapes the strings, so Escape
  // is not used here.
  nlohmann::ordered_json j;
  j["key"] = e.key;
  j["value"] = e.valueName;
  j["type"] = e.type;
  j["size"] = e.size;
  if (e.type == kString)
    j["data"] = e.text;
  else if (e.type == kDword)
    j["data"] = e.number;
  else
    j["data"] = Hex(e.data);
  return j.dump();
}
