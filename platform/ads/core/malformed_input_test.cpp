// Damaged names and filters: every truncation and every single-character change of valid
// samples either parses or is refused with a reason; nothing reads out of bounds or loops.
#include <gtest/gtest.h>

#include "platform/ads/core/dn.h"
#include "platform/ads/core/filter.h"

namespace plat::ads {
namespace {

template <typename Parse>
void Mutate(const std::string& sample, Parse parse) {
  const std::string specials = std::string("()=*\\,+\"#<>;: \0\xff", 16);
  for (std::size_t cut = 0; cut <= sample.size(); ++cut) parse(sample.substr(0, cut));
  for (std::size_t i = 0; i < sample.size(); ++i) {
    for (const char c : specials) {
      std::string changed = sample;
      changed[i] = c;
      parse(changed);
    }
  }
}

TEST(MalformedInputTest, DistinguishedNames) {
  for (const char* sample : {"CN=Smith\\, John,OU=Sales\\2B,DC=corp,DC=example",
                             "CN=\\ a\\ ,CN=Policies, CN=System"}) {
    Mutate(sample, [](const std::string& text) {
      std::string error;
      const auto dn = Dn::Parse(text, &error);
      if (!dn) {
        EXPECT_FALSE(error.empty()) << text;
      } else {
        EXPECT_EQ(Dn::Parse(dn->ToString())->Key(), dn->Key()) << text;  // writes back stably
      }
    });
  }
}

TEST(MalformedInputTest, Filters) {
  for (const char* sample : {"(&(|(objectClass=organizationalUnit)(objectClass=domainDNS))"
                             "(gPLink=*{31B2F340}*))",
                             "(!(userAccountControl:1.2.840.113556.1.4.803:=2))",
                             "(cn=a\\2ab*c*d)"}) {
    Mutate(sample, [](const std::string& text) {
      std::string error;
      const auto filter = ParseFilter(text, &error);
      if (!filter) {
        EXPECT_FALSE(error.empty()) << text;
      } else {
        EXPECT_TRUE(ParseFilter(filter->ToString())) << text;
      }
    });
  }
}

}  // namespace
}  // namespace plat::ads
