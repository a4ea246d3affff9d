/*
 * Converts bytes to and from base64 text. Encoding reads three bytes at a time as a 24-bit number
 * and emits four 6-bit digits, padding with '=' where the input runs out. Decoding reverses this
 * one four-character group at a time and refuses any text the encoder could not have produced.
 */
#include "platform/base/base64.h"

namespace plat {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(const std::uint8_t* data, std::size_t size) {
  std::string out;
  // Each started group of three bytes becomes four characters: 4 bytes reserve (4 + 2) / 3 * 4 =
  // 8.
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t b0 = data[i];
    const std::uint32_t b1 = i + 1 < size ? data[i + 1] : 0;
    const std::uint32_t b2 = i + 2 < size ? data[i + 2] : 0;
    const std::uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
    out += kAlphabet[(triple >> 18) & 0x3F];
    out += kAlphabet[(triple >> 12) & 0x3F];
    // With one byte left, e.g. "f" (0x66), the triple is 0x660000, which gives 'Z' (25) and 'g'
    // (32) followed by "==".
    out += i + 1 < size ? kAlphabet[(triple >> 6) & 0x3F] : '=';
    out += i + 2 < size ? kAlphabet[triple & 0x3F] : '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int pad = 0;
    // Padding is looked for only in the last group, so an '=' in any earlier group fails the
    // alphabet check below.
    if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
    std::uint32_t triple = 0;
    for (int k = 0; k < 4; ++k) {
      // Padded positions still shift in six zero bits, so the decoded bytes sit at the same bit
      // places as in an unpadded group.
      if (k >= 4 - pad) {
        triple <<= 6;
        continue;
      }
      const int v = Value(text[i + static_cast<std::size_t>(k)]);
      if (v < 0) return std::nullopt;
      triple = (triple << 6) | static_cast<std::uint32_t>(v);
    }
    // Bits under the padding must be zero, so every byte string has one encoding.
    if ((pad == 1 && (triple & 0xFF)) || (pad == 2 && (triple & 0xFFFF))) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(triple >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(triple >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(triple));
  }
  return out;
}

}  // namespace plat
