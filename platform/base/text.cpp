/*
 * Converts between UTF-8 and UTF-16, and compares, searches and case-maps text of either width,
 * always by decoding one code point at a time. DecodeUtf8 and DecodeUtf16 advance a caller's
 * position and turn malformed input into U+FFFD, so every public function keeps going past bad
 * units. EncodeUtf8 and AppendUtf16 write code points back. Case work goes through Upper and
 * Lower, which handle ASCII directly and ask a C.UTF-8 locale, made once, for the rest; if that
 * locale cannot be made, non-ASCII characters stay unchanged.
 */
#include "platform/base/text.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace plat {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point from UTF-8 at pos, advancing pos. A malformed sequence yields
// U+FFFD and consumes its maximal valid prefix (at least one byte), as the Unicode standard
// recommends, so the next valid character is never swallowed.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len;
  char32_t cp;
  // lo and hi bound only the first continuation byte and are reset to 0x80..0xBF after it: E0
  // needs A0 or more to rule out overlong forms, ED at most 9F to rule out surrogates, F0 at least
  // 90, and F4 at most 8F to stay within U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // C0, C1, F5..FF and stray continuation bytes 80..BF start no sequence and cost exactly one
    // byte each.
    ++pos;
    return kReplacement;
  }
  std::size_t i = pos + 1;
  for (int k = 1; k < len; ++k, ++i) {
    if (i >= s.size()) {
      // Truncated input consumes what was there, so "a\xC3" gives 'a' and one U+FFFD.
      pos = i;
      return kReplacement;
    }
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < lo || b > hi) {
      // pos stops at the offending byte so it is decoded afresh, so "\xC3A" gives U+FFFD and then
      // 'A'.
      pos = i;
      return kReplacement;
    }
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  pos = i;
  return cp;
}

// Decodes one code point from UTF-16; a lone surrogate yields U+FFFD.
char32_t DecodeUtf16(std::u16string_view s, std::size_t& pos) {
  char32_t c = s[pos++];
  if (c >= 0xD800 && c <= 0xDBFF) {
    if (pos < s.size() && s[pos] >= 0xDC00 && s[pos] <= 0xDFFF) {
      char32_t low = s[pos++];
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    // A high surrogate with no low one after it consumes only itself, so the next unit is still
    // decoded.
    return kReplacement;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) return kReplacement;
  return c;
}

// Writes cp with no range check; AppendUtf8 is the form that rejects surrogates and values past
// U+10FFFF.
void EncodeUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// glibc's built-in C.UTF-8 locale carries the full Unicode simple case mapping, independent
// of the user's own locale settings.
locale_t CaseLocale() {
  // Made once on first use and never freed; a null result makes Upper and Lower return non-ASCII
  // characters unchanged.
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return loc;
}

char32_t Upper(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  locale_t loc = CaseLocale();
  return loc ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc)) : c;
}

char32_t Lower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  locale_t loc = CaseLocale();
  return loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc)) : c;
}

template <typename View, typename Decode>
int CompareImpl(View a, View b, Decode decode) {
  // Compares upper-cased code points pair by pair. When one side runs out first, the longer side
  // is greater, so "abc" > "ab". Malformed sequences compare as U+FFFD.
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = Upper(decode(a, i));
    char32_t cb = Upper(decode(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// Whether needle matches haystack at pos, case-insensitively.
template <typename View, typename Decode>
bool MatchesAt(View hay, std::size_t pos, View needle, Decode decode) {
  // pos is a copy, so the caller's position does not move; the whole needle must match before the
  // haystack runs out.
  std::size_t j = 0;
  while (j < needle.size()) {
    if (pos >= hay.size()) return false;
    if (Upper(decode(hay, pos)) != Upper(decode(needle, j))) return false;
  }
  return true;
}

template <typename View, typename Decode>
std::size_t FindImpl(View hay, View needle, Decode decode) {
  if (needle.empty()) return 0;
  for (std::size_t pos = 0; pos < hay.size();) {
    if (MatchesAt(hay, pos, needle, decode)) return pos;
    // Stepping by one decoded character keeps each tried start on a character boundary, so a
    // returned position never splits a sequence.
    decode(hay, pos);  // advance one character
  }
  return View::npos;
}

template <typename Map>
std::string MapUtf8(std::string_view text, Map map) {
  std::string out;
  // The input size is only a starting capacity, because case mapping can change a character's
  // encoded length.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) EncodeUtf8(out, map(DecodeUtf8(text, i)));
  return out;
}

template <typename Map>
std::u16string MapUtf16(std::u16string_view text, Map map) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) AppendUtf16(out, map(DecodeUtf16(text, i)));
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) AppendUtf16(out, DecodeUtf8(text, i));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // Each UTF-16 unit takes one to three UTF-8 bytes, so 3/2 is an estimate that the string grows
  // past when needed.
  out.reserve(text.size() * 3 / 2);
  for (std::size_t i = 0; i < text.size();) EncodeUtf8(out, DecodeUtf16(text, i));
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    // A decoded U+FFFD is an error unless the text spells that character itself.
    if (DecodeUtf8(text, i) == kReplacement && text.substr(start, i - start) != "\xEF\xBF\xBD")
      return false;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Out-of-range values would otherwise reach EncodeUtf8, which has no range check.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  EncodeUtf8(out, cp);
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t max_bytes) {
  // Text that already fits is returned whole. Otherwise text[max_bytes] exists, which the loop
  // below relies on.
  if (text.size() <= max_bytes) return text.size();
  // Example: "a\xC3\xA4" with max_bytes 2: text[2] is A4, a continuation byte, so n drops to 1 and
  // the two-byte character is left out whole.
  std::size_t n = max_bytes;
  // Step back over continuation bytes to the start of the character that would be cut.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

char32_t ToUpperChar(char32_t c) { return Upper(c); }
char32_t ToLowerChar(char32_t c) { return Lower(c); }

int CompareNoCase(std::string_view a, std::string_view b) { return CompareImpl(a, b, DecodeUtf8); }
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  return CompareImpl(a, b, DecodeUtf16);
}
bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }
bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return CompareNoCase(a, b) == 0;
}

std::size_t FindNoCase(std::string_view hay, std::string_view needle) {
  return FindImpl(hay, needle, DecodeUtf8);
}
std::size_t FindNoCase(std::u16string_view hay, std::u16string_view needle) {
  return FindImpl(hay, needle, DecodeUtf16);
}

std::string ToUpper(std::string_view text) { return MapUtf8(text, Upper); }
std::u16string ToUpper(std::u16string_view text) { return MapUtf16(text, Upper); }
std::string ToLower(std::string_view text) { return MapUtf8(text, Lower); }
std::u16string ToLower(std::u16string_view text) { return MapUtf16(text, Lower); }

}  // namespace plat
