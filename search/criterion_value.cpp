/*
 * Walks the text once: it skips the C blanks, takes one sign, then adds up digits in 64 bits with
 * the magnitude held at max()+1, 2147483648. Negating that gives exactly the 32-bit minimum, so
 * only positive values need the clamp below.
 */
#include "search/criterion_value.h"

#include <limits>

std::int32_t DecimalValue(std::string_view text) {
  std::size_t i = 0;
  // The C library's blanks: space, tab, line feed, vertical tab, form feed, carriage return.
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t magnitude = 0;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit;  // held: more digits change nothing
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

bool IsNumericValue(std::string_view text) {
  // "007" reads 7, and "0x1" reads 0 but starts with "0", so both count as numbers; "-0" reads 0
  // and starts with "-", so it does not.
  return DecimalValue(text) != 0 || (!text.empty() && text.front() == '0');
}
