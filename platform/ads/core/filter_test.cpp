/*
 * Tests the filter parser and writer: exact round trips of each filter kind, the fields of
 * substring and extensible matches, the refusal of malformed text with a reason, the depth limit,
 * and the escaping of hostile user text.
 */
#include "platform/ads/core/filter.h"

#include <gtest/gtest.h>

namespace plat::ads {
namespace {

// Each text must come back byte for byte, so the inputs use the writer's own forms, such as
// lower-case hex escapes.
TEST(FilterTest, ParsesEveryKindAndWritesItBack) {
  const char* cases[] = {
      "(objectClass=*)",
      "(cn=Default Domain Policy)",
      "(&(|(objectClass=OrganizationalUnit)(objectClass=DomainDNS))(gPLink=*{31B2F340}*))",
      "(!(cn=a))",
      "(displayName=Default*)",
      "(cn=*mid*dle*end)",
      "(uSNChanged>=100)",
      "(uSNChanged<=100)",
      "(cn~=smith)",
      "(userAccountControl:1.2.840.113556.1.4.803:=2)",
      "(groupType:1.2.840.113556.1.4.804:=6)",
      "(cn:dn:=x)",
      "(:1.2.3:=x)",
      "(cn=a\\2ab\\28c\\29\\5c)",
  };
  for (const char* text : cases) {
    std::string error;
    const auto filter = ParseFilter(text, &error);
    ASSERT_TRUE(filter) << text << ": " << error;
    EXPECT_EQ(filter->ToString(), text);
  }
}

TEST(FilterTest, StructureOfSubstringsAndExtensibleMatches) {
  const auto sub = ParseFilter("(cn=ab*cd*ef)");
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->kind, Filter::Kind::kSubstrings);
  EXPECT_EQ(sub->initial, "ab");
  EXPECT_EQ(sub->any, std::vector<std::string>{"cd"});
  EXPECT_EQ(sub->final, "ef");

  const auto bits = ParseFilter("(userAccountControl:1.2.840.113556.1.4.803:=2)");
  ASSERT_TRUE(bits);
  EXPECT_EQ(bits->kind, Filter::Kind::kExtensible);
  EXPECT_EQ(bits->attribute, "userAccountControl");
  EXPECT_EQ(bits->matching_rule, kMatchBitAnd);
  EXPECT_EQ(bits->value, "2");

  const auto bare = ParseFilter("objectClass=user");  // taken as if in parentheses
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->value, "user");
  // The explicit length keeps the NUL in the expected value.
  EXPECT_EQ(ParseFilter("(cn=\\00x)")->value, std::string("\0x", 2));
}

// Each text must fail and leave a reason, e.g. "(cn=a))" for trailing text and "(cn:=a*)" for a
// "*" in an extensible match.
TEST(FilterTest, RefusesMalformedFiltersWithAReason) {
  for (const char* text : {"", "(", "()", "(cn=a", "(cn=a))", "(&)", "(!)", "(!(a=b)(c=d))",
                           "(=a)", "(cn)", "(cn=a(b)", "(cn=\\zz)", "(cn=\\4)", "(cn>=a*)",
                           "(cn=a**b)", "(cn:=a*)", "(&(a=b)x)", "(cn~a)", "(:=x)"}) {
    std::string error;
    EXPECT_FALSE(ParseFilter(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(FilterTest, DeepNestingIsRefusedNotOverflowed) {
  std::string deep;
  // 100000 levels of "!" are far past the limit. The parser must stop at depth 129 with a "nested"
  // reason rather than recurse through all of them.
  for (int i = 0; i < 100000; ++i) deep += "(!";
  deep += "(a=b)";
  for (int i = 0; i < 100000; ++i) deep += ")";
  std::string error;
  EXPECT_FALSE(ParseFilter(deep, &error));
  EXPECT_NE(error.find("nested"), std::string::npos);
}

TEST(FilterTest, EscapedUserTextMatchesLiterally) {
  // The NUL is appended separately because a literal NUL would end the C string.
  const std::string hostile = std::string("*)(objectClass=*)(\\x") + '\0';
  const auto filter = ParseFilter("(cn=" + EscapeFilterValue(hostile) + ")");
  ASSERT_TRUE(filter);
  // After escaping, every special character is a value byte, so the filter stays one equality
  // assertion holding the original value.
  EXPECT_EQ(filter->kind, Filter::Kind::kEquality);
  EXPECT_EQ(filter->value, hostile);
  EXPECT_EQ(EscapeFilterValue(u"a*b"), u"a\\2ab");
}

}  // namespace
}  // namespace plat::ads
