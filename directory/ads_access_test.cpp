/*
 * Checks the text-only name helpers of the directory access layer against fixed names, with no
 * directory involved.
 */
#include "directory/ads_access.h"

#include <gtest/gtest.h>

namespace {

TEST(DnToDnsName, CollectsDomainComponents) {
  struct Case {
    const char* dn;
    bool ok;
    const char* dns;
  } cases[] = {
      {"DC=corp,DC=example", true, "corp.example"},
      {"OU=Sales, dc=emea,DC=corp,DC=example", true, "emea.corp.example"},
      {"CN=Users", false, ""},
      {"", false, ""},
  };
  // dns starts empty for each case and is written only on success, so the failing cases expect "".
  for (const auto& c : cases) {
    std::string dns;
    EXPECT_EQ(DnToDnsName(c.dn, &dns), c.ok) << c.dn;
    EXPECT_EQ(dns, c.dns) << c.dn;
  }
  std::vector<std::string> parts;
  DnsNameToParts("corp.example", &parts);
  EXPECT_EQ(parts, (std::vector<std::string>{"corp", "example"}));
}

TEST(ComposePath, MovesAnObjectPathToAnotherDomain) {
  // The CN= chain from dn is kept, and its domain tail DC=old,DC=test is replaced by the path's
  // DC=corp,DC=example.
  EXPECT_EQ(ComposePath("LDAP://DC1/CN=Policies,CN=System,DC=corp,DC=example",
                        "CN={A1},CN=Policies,CN=System,DC=old,DC=test"),
            "LDAP://DC1/CN={A1},CN=Policies,CN=System,DC=corp,DC=example");
  EXPECT_EQ(ComposePath("LDAP://DC1/CN=X,DC=a", "CN=User,CN={G},DC=b,DC=c"),
            "LDAP://DC1/CN=User,CN={G},DC=a");
}

}  // namespace
