#pragma once
// Text of both widths: 8-bit text is UTF-8, wide text is UTF-16. Conversions never fail:
// an invalid sequence becomes U+FFFD, every valid character survives the round trip.
#include <string>
#include <string_view>

namespace plat {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);
// Appends one code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);
// The longest prefix of at most max_bytes bytes that does not cut a character in two.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t max_bytes);

// Case-insensitive comparison as the platform's string APIs do it: both sides are compared
// character by character after upper-casing with the Unicode simple case mapping.
// Results are <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// Position of the first case-insensitive occurrence of needle in haystack (in code units of
// the haystack), or npos. An empty needle is found at 0.
std::size_t FindNoCase(std::string_view haystack, std::string_view needle);
std::size_t FindNoCase(std::u16string_view haystack, std::u16string_view needle);

std::string ToUpper(std::string_view text);
std::u16string ToUpper(std::u16string_view text);
std::string ToLower(std::string_view text);
std::u16string ToLower(std::u16string_view text);

// Unicode simple case mapping of one code point.
char32_t ToUpperChar(char32_t c);
char32_t ToLowerChar(char32_t c);

// Functors for ordered and hashed containers keyed by case-insensitive text.
struct LessNoCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
  bool operator()(std::u16string_view a, std::u16string_view b) const {
    return CompareNoCase(a, b) < 0;
  }
};

}  // namespace plat
