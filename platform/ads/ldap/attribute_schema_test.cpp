/*
 * Checks how a syntax is chosen from schema values, and how AttributeSchema looks up names.
 * Syntaxes are compared through AdsTypeOf, so each case fixes the type a caller finally sees. The
 * lookup test builds its table from three hand-made entries, one of which has no display name.
 */
#include "platform/ads/ldap/attribute_schema.h"

#include <gtest/gtest.h>

namespace plat::ads::ldap {
namespace {

TEST(AttributeSchema, SyntaxFromAttributeSyntaxThenOmSyntax) {
  struct Case {
    const char* attribute_syntax;
    const char* om_syntax;
    AdsType type;
  };
  const Case cases[] = {
      {"2.5.5.1", "127", AdsType::kDnString},          // distinguishedName
      {"2.5.5.12", "64", AdsType::kCaseIgnoreString},  // displayName
      {"2.5.5.8", "1", AdsType::kBoolean},
      {"2.5.5.9", "2", AdsType::kInteger},
      {"2.5.5.9", "10", AdsType::kInteger},  // an enumeration
      {"2.5.5.10", "4", AdsType::kOctetString},
      {"2.5.5.11", "24", AdsType::kUtcTime},
      {"2.5.5.11", "23", AdsType::kUtcTime},
      {"2.5.5.16", "65", AdsType::kLargeInteger},
      {"2.5.5.15", "66", AdsType::kNtSecurityDescriptor},
      {"2.5.5.17", "4", AdsType::kOctetString},  // objectSid
      {"2.5.5.2", "6", AdsType::kCaseIgnoreString},  // objectClass
      {"2.5.5.7", "127", AdsType::kDnWithBinary},
      {"", "65", AdsType::kLargeInteger},  // no OID: the OM syntax decides
      {"2.5.5.99", "1", AdsType::kBoolean},
      {"", "", AdsType::kCaseIgnoreString},
  };
  // The failure message names the case as OID/OM, so a failing row can be found.
  for (const Case& c : cases)
    EXPECT_EQ(AdsTypeOf(SyntaxFromSchema(c.attribute_syntax, c.om_syntax)), c.type)
        << c.attribute_syntax << "/" << c.om_syntax;
}

TEST(AttributeSchema, DescribesByNameWithoutRegardToCase) {
  const std::vector<Entry> entries = {
      {"CN=Group-Policy-Options,CN=Schema",
       {{"lDAPDisplayName", {"gPOptions"}, {}},
        {"attributeSyntax", {"2.5.5.9"}, {}},
        {"oMSyntax", {"2"}, {}},
        {"isSingleValued", {"TRUE"}, {}}}},
      {"CN=Object-Guid,CN=Schema",
       {{"lDAPDisplayName", {"objectGUID"}, {}},
        {"attributeSyntax", {"2.5.5.10"}, {}},
        {"isSingleValued", {"TRUE"}, {}},
        {"systemOnly", {"TRUE"}, {}}}},
      {"CN=Nameless,CN=Schema", {{"attributeSyntax", {"2.5.5.9"}, {}}}},
  };
  const AttributeSchema schema(entries);
  // The count is two, not three, because the entry with only an attributeSyntax has no display
  // name and is dropped.
  EXPECT_EQ(schema.size(), 2u);
  const auto options = schema.Describe("GPOPTIONS");
  ASSERT_TRUE(options);
  EXPECT_EQ(options->name, "gPOptions");
  EXPECT_EQ(options->syntax, Syntax::kInteger);
  EXPECT_TRUE(options->single_valued);
  // This entry has no systemOnly attribute, so the flag stays false.
  EXPECT_FALSE(options->system_only);
  const auto guid = schema.Describe("objectguid");
  ASSERT_TRUE(guid);
  EXPECT_TRUE(guid->system_only);
  EXPECT_FALSE(schema.Describe("noSuchAttribute"));
}

}  // namespace
}  // namespace plat::ads::ldap
