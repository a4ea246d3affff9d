/*
 * Exercises Dn parsing and writing through round trips, the refusal of malformed names, the
 * escaping of hostile values, keys that ignore case, blanks and escaping, ancestry checks, and
 * conversion to and from DNS domain names.
 */
#include "platform/ads/core/dn.h"

#include <gtest/gtest.h>

namespace plat::ads {
namespace {

// Each case checks the text written back and the component count. The written form shows the
// normalisation: "cn = x ,dc=y" loses its blanks but keeps its lower-case types, and the hex
// escape \2C is written back as "\,".
TEST(DnTest, ParsesAndWritesBack) {
  struct Case {
    const char* text;
    const char* written;
    std::size_t size;
  };
  const Case cases[] = {
      {"CN=Policies,CN=System,DC=corp,DC=example", "CN=Policies,CN=System,DC=corp,DC=example", 4},
      {"CN=Policies, CN=System", "CN=Policies,CN=System", 2},  // blanks after "," as in use
      {"cn = x ,dc=y", "cn=x,dc=y", 2},
      {"CN=Smith\\, John,OU=A", "CN=Smith\\, John,OU=A", 2},
      {"CN=a\\2Cb", "CN=a\\,b", 1},                   // hex escape
      {"CN=\\ lead\\ ,DC=x", "CN=\\ lead\\ ,DC=x", 2},  // escaped blanks kept
      {"CN=x\\/y", "CN=x/y", 1},                      // a path's escaped slash
      {"", "", 0},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto dn = Dn::Parse(c.text, &error);
    ASSERT_TRUE(dn) << c.text << ": " << error;
    EXPECT_EQ(dn->ToString(), c.written) << c.text;
    EXPECT_EQ(dn->size(), c.size) << c.text;
  }
  // The value is held unescaped, so the escaped comma comes back as a plain one.
  EXPECT_EQ(Dn::Parse("CN=Smith\\, John,OU=A")->leaf().value, "Smith, John");
}

// Each text must fail and must also leave a non-empty reason in `error`.
TEST(DnTest, RefusesMalformedNamesWithAReason) {
  for (const char* text : {"CN", "=x", "CN=a,", "CN=a+OU=b", "CN=a\\", "CN=a\\zz", "CN=a\\4",
                           "CN=a\"b", "CN=a;b", "CN=<x>", "CN=#0403", ",CN=a", "CN=", "CN= ,DC=x"}) {
    std::string error;
    EXPECT_FALSE(Dn::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(DnTest, EscapingKeepsUserTextInOneComponent) {
  // Every character that could end or split a component, and the leading/trailing cases.
  const std::string hostile = "# a,b+c\"d\\e<f>g;h=i ";
  // Child prepends, so this name is OU=x,CN=..., which puts the hostile value at index 1.
  const Dn dn = Dn().Child({"CN", hostile}).Child({"OU", "x"});
  const auto back = Dn::Parse(dn.ToString());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ(back->rdns()[1].value, hostile);
  // The explicit length keeps the NUL inside the value.
  EXPECT_EQ(EscapeRdnValue(std::string_view("a\0b", 3)), "a\\00b");
  EXPECT_EQ(EscapeRdnValue(u"Sales, East"), u"Sales\\, East");
}

TEST(DnTest, ComparesWithoutRegardToCaseBlanksOrEscaping) {
  const auto a = Dn::Parse("cn=Users, dc=Corp,dc=Example");
  const auto b = Dn::Parse("CN=users,DC=corp,DC=example");
  const auto c = Dn::Parse("CN=us\\65rs,DC=corp,DC=example");
  EXPECT_EQ(a->Key(), b->Key());
  EXPECT_EQ(b->Key(), c->Key());
  EXPECT_TRUE(a->IsUnder(*Dn::Parse("DC=CORP,DC=EXAMPLE"), false));
  EXPECT_FALSE(a->IsUnder(*a, false));
  EXPECT_TRUE(a->IsUnder(*a, true));
  // Ancestry compares whole components, so "xcorp" is not under "corp" even though its text ends
  // the same way.
  EXPECT_FALSE(Dn::Parse("DC=xcorp,DC=example")->IsUnder(*Dn::Parse("DC=corp,DC=example"), true));
}

TEST(DnTest, DomainNamesBothWays) {
  EXPECT_EQ(Dn::Parse("CN=x,DC=corp,DC=example,DC=com")->DnsDomain(), "corp.example.com");
  EXPECT_EQ(Dn::Parse("CN=x,OU=y")->DnsDomain(), "");
  EXPECT_EQ(Dn::FromDnsDomain("corp.example")->ToString(), "DC=corp,DC=example");
  EXPECT_FALSE(Dn::FromDnsDomain("corp..example"));
  EXPECT_FALSE(Dn::FromDnsDomain(""));
}

}  // namespace
}  // namespace plat::ads
