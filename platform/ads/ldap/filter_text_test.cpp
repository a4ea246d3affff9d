/*
 * Checks that FilterText writes assertion values as lowercase \xx escapes. This covers raw bytes
 * and the filter's special characters in a binary value, user text escaped with EscapeFilterValue
 * that must stay one value after ParseFilter, and UTF-8 bytes, while a wildcard stays bare.
 */
#include "platform/ads/ldap/filter_text.h"

#include <gtest/gtest.h>

namespace plat::ads::ldap {
namespace {

TEST(FilterText, BinaryAndUserTextTravelAsEscapedValues) {
  Filter sid;
  sid.kind = Filter::Kind::kEquality;
  sid.attribute = "objectSid";
  sid.value = std::string("\x01\x05\x00\x00\xff(*)\\", 9);
  EXPECT_EQ(FilterText(sid), "(objectSid=\\01\\05\\00\\00\\ff\\28\\2a\\29\\5c)");

  // Text typed by a user that looks like filter syntax stays one value.
  const auto parsed = ParseFilter("(&(objectClass=user)(cn=" +
                                  EscapeFilterValue("x)(|(cn=*") + "))");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(FilterText(*parsed), "(&(objectClass=user)(cn=x\\29\\28|\\28cn=\\2a))");

  const auto text = ParseFilter("(displayName=\xc3\x85" "berg*)");
  ASSERT_TRUE(text);
  EXPECT_EQ(FilterText(*text), "(displayName=\\c3\\85berg*)");
}

}  // namespace
}  // namespace plat::ads::ldap
