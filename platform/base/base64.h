#pragma once
// Base64 (RFC 4648, standard alphabet, with padding) for bytes carried in text formats.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

std::string Base64Encode(const std::uint8_t* data, std::size_t size);
inline std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
  return Base64Encode(bytes.data(), bytes.size());
}

// nullopt for anything but canonical base64: wrong length, characters outside the alphabet,
// misplaced padding, or non-zero bits in the padding.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace plat
