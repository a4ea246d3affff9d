#pragma once
// The Value of a registry criterion read as a number, the way the C library's decimal conversion
// reads it: leading blanks, an optional sign, then decimal digits up to the first other
// character. A value that reads as 0 without beginning with "0" (empty, "abc", " 0", "-0") is
// not a number: such a criterion shows "==" as its condition and never matches a number.
#include <cstdint>
#include <string_view>

// Out-of-range values are held at the nearest 32-bit bound.
std::int32_t DecimalValue(std::string_view text);
bool IsNumericValue(std::string_view text);
