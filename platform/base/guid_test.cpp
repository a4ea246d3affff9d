/*
 * Tests parsing and formatting of the braced registry form, the refusal of other forms, the
 * little-endian byte layout, and the version bits, variant bits and uniqueness of random GUIDs.
 */
#include "platform/base/guid.h"

#include <gtest/gtest.h>

#include <set>

namespace plat {
namespace {

TEST(Guid, ParseAndFormatRegistryForm) {
  auto g = Guid::Parse("{31b2f340-016d-11d2-945f-00c04fb984f9}");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->data1, 0x31B2F340u);
  EXPECT_EQ(g->data2, 0x016D);
  EXPECT_EQ(g->data3, 0x11D2);
  EXPECT_EQ(g->data4[0], 0x94);
  EXPECT_EQ(g->data4[7], 0xF9);
  // Lower-case input is accepted, but ToString prints upper-case hex.
  EXPECT_EQ(g->ToString(), "{31B2F340-016D-11D2-945F-00C04FB984F9}");
  EXPECT_EQ(Guid::Parse(u"{31B2F340-016D-11D2-945F-00C04FB984F9}"), g);
  constexpr Guid fixed = MakeGuid("{31B2F340-016D-11D2-945F-00C04FB984F9}");
  EXPECT_EQ(fixed, *g);
}

TEST(Guid, RejectsOtherForms) {
  const char* bad[] = {
      "",
      "31B2F340-016D-11D2-945F-00C04FB984F9",     // no braces
      "{31B2F340-016D-11D2-945F-00C04FB984F}",    // short
      "{31B2F340-016D-11D2-945F-00C04FB984F99}",  // long
      "{31B2F340_016D-11D2-945F-00C04FB984F9}",   // wrong separator
      "{31B2F34G-016D-11D2-945F-00C04FB984F9}",   // not hex
      "{+1B2F340-016D-11D2-945F-00C04FB984F9}",
  };
  // The unlabelled last case has a valid layout; only '+' is not a hex digit.
  for (const char* text : bad) EXPECT_FALSE(Guid::Parse(text)) << text;
}

TEST(Guid, BytesUseTheDirectoryLayout) {
  auto g = *Guid::Parse("{00112233-4455-6677-8899-AABBCCDDEEFF}");
  auto b = g.ToBytes();
  // data1, data2 and data3 come out byte-reversed, e.g. 0x00112233 as 33 22 11 00, while data4
  // keeps its order.
  const std::uint8_t expected[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                     0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  EXPECT_TRUE(std::equal(b.begin(), b.end(), expected));
  EXPECT_EQ(Guid::FromBytes(b.data()), g);
}

TEST(Guid, NewGuidsAreDistinctVersion4) {
  std::set<Guid> seen;
  for (int i = 0; i < 1000; ++i) {
    Guid g = Guid::New();
    EXPECT_EQ(g.data3 >> 12, 4);
    // The top two bits of data4[0] must be 10, the variant that New sets.
    EXPECT_EQ(g.data4[0] & 0xC0, 0x80);
    EXPECT_EQ(Guid::Parse(g.ToString()), g);
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_TRUE(Guid{}.IsNull());
}

}  // namespace
}  // namespace plat
