/*
 * Tests the value conversions: exact encoding and decoding for each syntax, conversion between
 * compatible types and refusal of the rest, and which generalized-time spellings are accepted or
 * rejected.
 */
#include "platform/ads/core/value.h"

#include <gtest/gtest.h>

namespace plat::ads {
namespace {

// Each case must also decode back to an equal Value, so its type has to be the one DecodeValue
// produces for that syntax, such as Int32 for kInteger and Int64 for kLargeInteger.
TEST(ValueTest, EncodesForEachSyntaxAndDecodesBack) {
  struct Case {
    Value value;
    Syntax syntax;
    std::string wire;
  };
  // The instant 2024-01-31 23:59:58 UTC, which is expected to encode as "20240131235958.0Z".
  const Time t = std::chrono::sys_days(std::chrono::year(2024) / 1 / 31) + std::chrono::hours(23) +
                 std::chrono::minutes(59) + std::chrono::seconds(58);
  // The Unicode case shows one UTF-16 unit becoming two UTF-8 bytes; the byte cases include NUL
  // bytes, so their strings are built with explicit lengths.
  const Case cases[] = {
      {Value(u"Sales \u00e9"), Syntax::kUnicodeString, "Sales \xc3\xa9"},
      {Value(u"CN=x,DC=y"), Syntax::kDn, "CN=x,DC=y"},
      {Value(true), Syntax::kBoolean, "TRUE"},
      {Value(std::int32_t{-5}), Syntax::kInteger, "-5"},
      {Value(std::int64_t{1} << 40), Syntax::kLargeInteger, "1099511627776"},
      {Value(Bytes{0, 1, 0xff}), Syntax::kOctetString, std::string("\0\1\xff", 3)},
      {Value(t), Syntax::kTime, "20240131235958.0Z"},
      {Value(SecurityDescriptorBytes{{1, 0, 4, 0x80}}), Syntax::kSecurityDescriptor,
       std::string("\1\0\4\x80", 4)},
  };
  for (const Case& c : cases) {
    std::string wire;
    // ASSERT stops at the first failed encode, and streaming c.wire identifies which case failed.
    ASSERT_EQ(EncodeValue(c.value, c.syntax, &wire), S_OK) << c.wire;
    EXPECT_EQ(wire, c.wire);
    EXPECT_EQ(DecodeValue(wire, c.syntax), c.value) << c.wire;
  }
}

TEST(ValueTest, ConvertsCompatibleTypesAndRefusesOthers) {
  std::string wire;
  EXPECT_EQ(EncodeValue(Value(u"42"), Syntax::kInteger, &wire), S_OK);
  EXPECT_EQ(wire, "42");
  EXPECT_EQ(EncodeValue(Value(std::int32_t{7}), Syntax::kUnicodeString, &wire), S_OK);
  EXPECT_EQ(wire, "7");
  // An unsigned 32-bit value is kept as the directory keeps it: signed.
  EXPECT_EQ(EncodeValue(Value(std::int64_t{0x80000002}), Syntax::kInteger, &wire), S_OK);
  // 0x80000002 lies in the unsigned upper half, so it is stored as -2147483646.
  EXPECT_EQ(wire, "-2147483646");
  EXPECT_EQ(EncodeValue(Value(u"abc"), Syntax::kInteger, &wire), E_ADS_CANT_CONVERT_DATATYPE);
  // 1<<33 is outside the accepted range of INT32_MIN to UINT32_MAX.
  EXPECT_EQ(EncodeValue(Value(std::int64_t{1} << 33), Syntax::kInteger, &wire),
            E_ADS_CANT_CONVERT_DATATYPE);
  EXPECT_EQ(EncodeValue(Value(u"text"), Syntax::kOctetString, &wire), E_ADS_CANT_CONVERT_DATATYPE);
  // The empty component between the commas makes Dn::Parse fail.
  EXPECT_EQ(EncodeValue(Value(u"CN=a,,DC=b"), Syntax::kDn, &wire),
            HresultFromWin32(ERROR_DS_INVALID_DN_SYNTAX));
  EXPECT_EQ(EncodeValue(Value(u"maybe"), Syntax::kBoolean, &wire), E_ADS_CANT_CONVERT_DATATYPE);
  // What does not parse as its syntax is handed out as text rather than lost.
  EXPECT_EQ(DecodeValue("12x", Syntax::kInteger), Value(u"12x"));
}

// The same instant is written three ways: canonical, one hour ahead at +0100, and with a two-digit
// year.
TEST(ValueTest, GeneralizedTimeForms) {
  Time a, b, c;
  ASSERT_TRUE(ParseGeneralizedTime("20240131235958.0Z", &a));
  ASSERT_TRUE(ParseGeneralizedTime("20240201005958+0100", &b));
  ASSERT_TRUE(ParseGeneralizedTime("240131235958Z", &c));  // two-digit year (UTC time)
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  Time bad;
  // These are rejected in turn for being empty, too short, month 13, no zone, a fraction with no
  // digits, and a trailing character.
  for (const char* text : {"", "2024", "20241301000000Z", "20240131235958", "20240131235958.Z",
                           "20240131235958.0Zx"})
    EXPECT_FALSE(ParseGeneralizedTime(text, &bad)) << text;
}

}  // namespace
}  // namespace plat::ads
