/*
 * Checks that tokens are hex, twice as long as the byte count and distinct across eight calls.
 * Also checks that ConstantTimeEquals refuses texts that differ in content or length.
 */
#include "desktop/secret.h"

#include <gtest/gtest.h>

#include <set>

namespace webdesk {
namespace {

TEST(RandomToken, IsLongHexAndFreshEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    const std::optional<std::string> t = RandomToken(16);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->size(), 32u);  // 128 bits
    EXPECT_EQ(t->find_first_not_of("0123456789abcdef"), std::string::npos);
    // insert returns false on a repeat, so any duplicate token fails the test.
    EXPECT_TRUE(seen.insert(*t).second);
  }
}

TEST(ConstantTimeEquals, ComparesWholeTexts) {
  EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
  EXPECT_TRUE(ConstantTimeEquals("", ""));
  EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
  EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
  // Empty against non-empty is refused by the size check before any byte is compared.
  EXPECT_FALSE(ConstantTimeEquals("", "a"));
}

}  // namespace
}  // namespace webdesk
