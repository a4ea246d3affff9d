/*
 * Tests the text helpers by value: valid UTF-8 round-trips through UTF-16 unchanged, and each
 * malformed UTF-8 or UTF-16 piece becomes U+FFFD without swallowing its neighbours. Further tests
 * cover the validity check and safe cut points, and case-insensitive comparison, search and case
 * mapping in both widths.
 */
#include "platform/base/text.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(Utf8ToUtf16, ValidTextRoundTrips) {
  // The last sample is built with an explicit length so that its embedded NUL is kept instead of
  // ending the string.
  const std::string samples[] = {
      "", "plain ASCII", "Gruppenrichtlinie \xC3\xA4\xC3\xB6\xC3\xBC",  // äöü
      "\xD0\xBB\xD0\xBE\xD0\xBA",                                       // Cyrillic
      "\xE2\x82\xAC 100",                                               // euro sign
      "\xF0\x9F\x98\x80 smile",                                         // U+1F600, a surrogate pair
      std::string("nul\0inside", 10),
  };
  for (const auto& s : samples) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s) << s;
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
}

TEST(Utf8ToUtf16, InvalidSequencesBecomeReplacementAndKeepNeighbours) {
  // Each byte the decoder rejects is its own U+FFFD: in "\xED\xA0\x80", ED is refused because A0
  // is above its limit of 9F, and then A0 and 80 are stray continuation bytes, which gives three.
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"a\xFF" "b", u"a\uFFFDb"},                 // byte that never starts a sequence
      {"a\xC3", u"a\uFFFD"},                      // truncated at the end
      {"\xC3" "A", u"\uFFFDA"},                   // lead byte followed by ASCII: ASCII kept
      {"\xE2\x82" "x", u"\uFFFDx"},               // truncated three-byte sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},              // overlong encoding of '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\x80\x80", u"\uFFFD\uFFFD"},              // stray continuation bytes
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
}

TEST(Utf16ToUtf8, LoneSurrogatesBecomeReplacement) {
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xD800, u'b'}), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', 0xD83D}), "x\xEF\xBF\xBD");
}

TEST(Utf8Checks, ValidityAndCutPoints) {
  // The spelled-out U+FFFD (EF BF BD) counts as valid; only a replacement that comes from an error
  // makes the text invalid.
  EXPECT_TRUE(IsValidUtf8("plain \xC3\xA4 \xEF\xBF\xBD \xF0\x9F\x98\x80"));
  for (const char* bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  EXPECT_EQ(Utf8PrefixLength("a\xC3\xA4", 2), 1u);  // never cuts the two-byte character
  EXPECT_EQ(Utf8PrefixLength("a\xC3\xA4", 3), 3u);
  std::string out;
  AppendUtf8(out, 0xD800);  // a surrogate is not a character
  AppendUtf8(out, 0x1F600);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

TEST(CompareNoCase, BothWidths) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Machine", "MACHINE", 0},
      {"machine", "Machinf", -1},
      {"abc", "ab", 1},
      {"", "", 0},
      {"\xC3\xA4rger", "\xC3\x84RGER", 0},                  // äöü fold across Latin-1
      {"\xD0\xBB\xD0\xBE\xD0\xBA", "\xD0\x9B\xD0\x9E\xD0\x9A", 0},  // Cyrillic
      {"[", "{", -1},  // ordering is by upper-cased code points
  };
  for (const auto& c : cases) {
    // Folds any result to -1, 0 or 1, because CompareNoCase only promises the sign.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(CompareNoCase(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(CompareNoCase(Utf8ToUtf16(c.a), Utf8ToUtf16(c.b))), c.sign) << c.a;
  }
}

TEST(FindNoCase, FindsInBothWidths) {
  // Positions count code units of the haystack: "CN={31B2F340}," is 14 bytes long.
  EXPECT_EQ(FindNoCase("CN={31B2F340},CN=Policies", "cn=policies"), 14u);
  EXPECT_EQ(FindNoCase("abc", ""), 0u);
  EXPECT_EQ(FindNoCase("abc", "abcd"), std::string_view::npos);
  EXPECT_EQ(FindNoCase(u"x\u00C4y", u"\u00E4Y"), 1u);
  EXPECT_EQ(FindNoCase(u"software\\POLICIES", u"policies"), 9u);
}

TEST(CaseMapping, UpperAndLower) {
  EXPECT_EQ(ToUpper("gpt.ini \xC3\xA9"), "GPT.INI \xC3\x89");
  EXPECT_EQ(ToLower(u"MACHINE\\Registry.POL"), u"machine\\registry.pol");
  LessNoCase less;
  // Neither of two texts that differ only in case is less than the other, so ordered containers
  // treat them as one key.
  EXPECT_FALSE(less("ADM", "adm"));
  EXPECT_TRUE(less("adm", "Machine"));
}

}  // namespace
}  // namespace plat
