/*
 * Tests Sid's text and binary forms against each other, the range and shape checks of Parse and
 * FromBytes, domain composition, and the value semantics of comparison and hashing.
 */
#include "platform/security/sid.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat::sec {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each case must parse, print back to the same text, write the given bytes, and read those bytes
// back to an equal SID that uses all of them; the authority bytes are big-endian and the
// sub-authorities little-endian.
TEST(Sid, TextAndBinaryFormsAgree) {
  struct Case {
    const char* text;
    Bytes bytes;
  } cases[] = {
      {"S-1-1-0", {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"S-1-5-32-544", {1, 2, 0, 0, 0, 0, 0, 5, 0x20, 0, 0, 0, 0x20, 0x02, 0, 0}},
      {"S-1-5", {1, 0, 0, 0, 0, 0, 0, 5}},
      {"S-1-5-21-1004336348-1177238915-682003330-512",
       {1, 5, 0, 0, 0, 0, 0, 5, 0x15, 0, 0, 0, 0xDC, 0xF4, 0xDC, 0x3B, 0x83, 0x3D, 0x2B, 0x46, 0x82, 0x8B,
        0xA6, 0x28, 0x00, 0x02, 0, 0}},
      // Authorities of 2^32 and more are written in hex.
      {"S-1-0x123456789ABC-7", {1, 1, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 7, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = Sid::Parse(c.text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->ToString(), c.text);
    EXPECT_EQ(parsed->ToBytes(), c.bytes);
    std::size_t used = 0;
    auto read = Sid::FromBytes(c.bytes, &used);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, *parsed);
    EXPECT_EQ(used, c.bytes.size());
  }
}

TEST(Sid, ParseAcceptsLowerCaseAndDecimalOrHexAuthority) {
  EXPECT_EQ(Sid::Parse("s-1-5-18"), Sid(5, {18}));
  EXPECT_EQ(Sid::Parse("S-1-0x5-18"), Sid(5, {18}));
  EXPECT_EQ(Sid::Parse("S-1-5-4294967295"), Sid(5, {4294967295u}));
  // 281474976710655 is 2^48 - 1, the largest authority.
  EXPECT_EQ(Sid::Parse("S-1-281474976710655"), Sid(0xFFFFFFFFFFFF, {}));
}

TEST(Sid, ParseRefusesMalformedText) {
  // Covers missing parts, empty parts from stray dashes, values one past 2^32 - 1 or 2^48 - 1,
  // signs, spaces, trailing letters, sixteen sub-authorities and a bare 0x prefix.
  for (const char* bad : {"", "S", "S-", "S-1", "S-2-5-18", "X-1-5-18", "S-1-5-", "S-1--5", "S-1-5--18",
                          "S-1-5-18-", "S-1-5-4294967296", "S-1-281474976710656", "S-1-0x1000000000000",
                          "S-1-5-+18", "S-1-5-1 8", "S-1-5-18x", "S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16",
                          "S-1-0x", "S-1-5-99999999999999999999999"}) {
    std::string why;
    EXPECT_FALSE(Sid::Parse(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
  // Fifteen sub-authorities are the most a SID holds.
  EXPECT_TRUE(Sid::Parse("S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15"));
}

TEST(Sid, FromBytesRefusesShortAndHostileInput) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"header cut", {1, 1, 0, 0, 0}},
      {"revision 2", {2, 0, 0, 0, 0, 0, 0, 5}},
      {"16 sub-authorities", Bytes(8 + 64, 0)},
      {"sub-authority cut", {1, 2, 0, 0, 0, 0, 0, 5, 0x20, 0, 0, 0, 0x20, 0x02}},
  };
  // The sixteen-sub-authority case starts as 72 zero bytes and gets revision 1 and count 16 here,
  // so only the count can make it fail.
  cases[3].bytes[0] = 1;
  cases[3].bytes[1] = 16;
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(Sid::FromBytes(c.bytes, nullptr, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(Sid, DomainComposition) {
  const Sid domain = *Sid::Parse("S-1-5-21-1-2-3");
  EXPECT_TRUE(domain.IsAccountDomain());
  const Sid admins = *domain.WithRid(512);
  EXPECT_EQ(admins.ToString(), "S-1-5-21-1-2-3-512");
  EXPECT_EQ(admins.Rid(), 512u);
  EXPECT_TRUE(admins.IsInDomain(domain));
  // A SID is not in its own domain, and a SID under a sibling domain differing in one
  // sub-authority is not in this one.
  EXPECT_FALSE(domain.IsInDomain(domain));
  EXPECT_FALSE(Sid(5, {21, 1, 2, 4, 512}).IsInDomain(domain));
  EXPECT_EQ(admins.WithoutRid(), domain);
  EXPECT_FALSE(Sid(5, {}).WithoutRid());
  EXPECT_FALSE(Sid::Parse("S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15")->WithRid(1));
}

TEST(Sid, EqualityAndOrderIgnoreNothingButTheValue) {
  EXPECT_EQ(Sid(5, {32, 544}), *Sid::Parse("S-1-5-32-544"));
  EXPECT_NE(Sid(5, {32, 544}), Sid(5, {32}));
  EXPECT_NE(Sid(5, {32}), Sid(5, {32, 0}));  // a trailing zero sub-authority is still one
  EXPECT_LT(Sid(1, {0}), Sid(5, {18}));
  // Equal SIDs built by the constructor and by Parse must hash alike.
  EXPECT_EQ(std::hash<Sid>{}(Sid(5, {18})), std::hash<Sid>{}(*Sid::Parse("S-1-5-18")));
}

}  // namespace
}  // namespace plat::sec
