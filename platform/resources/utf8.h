#pragma once
// The few UTF-8 facts the compiler and the string loader need beyond platform/base/text.h.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::res {

bool IsValidUtf8(std::string_view text);
void AppendUtf8(std::uint32_t code_point, std::string* out);
// The longest prefix of at most `max_bytes` bytes that does not cut a character in two.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t max_bytes);

}  // namespace plat::res
