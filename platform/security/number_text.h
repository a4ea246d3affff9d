#pragma once
// Numbers in the security texts: SID components and SDDL access masks, and the hex form
// error messages quote.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::sec {

// Digits only (no sign, no prefix) in base 10 or 16, at most limit. False for empty text.
bool ParseUnsigned(std::string_view digits, int base, std::uint64_t limit, std::uint64_t* out);

// "0x1200a9".
std::string HexText(std::uint64_t value);

}  // namespace plat::sec
