/*
 * Checks the results of DnToCanonicalName and SplitLeaf on good input, and on refused input checks
 * the status and that the outputs were left untouched.
 */
#include "directory/ads_names.h"

#include <gtest/gtest.h>

#include "platform/ads/name_translate.h"

namespace {

TEST(DnToCanonicalName, GivesTheCanonicalFormOrFailsLeavingTheOutputAlone) {
  struct Case {
    const char* dn;
    HRESULT status;
    const char* canonical;
  } cases[] = {
      {"DC=corp,DC=example", S_OK, "corp.example/"},
      {"OU=Sales,OU=East,DC=corp,DC=example", S_OK, "corp.example/East/Sales"},
      {"CN=Users", plat::ads::kStatusNameNotFound, "unchanged"},
      {"not a name", plat::ads::kStatusNameNotFound, "unchanged"},
  };
  // Each output starts as "unchanged" so a failing case shows it was not written. In canonical
  // form the OUs run from the domain down, East before Sales.
  for (const auto& c : cases) {
    std::string canonical = "unchanged";
    EXPECT_EQ(DnToCanonicalName(c.dn, &canonical), c.status) << c.dn;
    EXPECT_EQ(canonical, c.canonical) << c.dn;
  }
}

TEST(SplitLeaf, SplitsAPathIntoParentAndLeaf) {
  std::string parent, leaf;
  ASSERT_EQ(SplitLeaf("LDAP://DC1/CN={A1},CN=Policies,CN=System,DC=corp,DC=example", &parent, &leaf),
            S_OK);
  EXPECT_EQ(leaf, "CN={A1}");
  EXPECT_EQ(parent, "LDAP://DC1/CN=Policies,CN=System,DC=corp,DC=example");

  // Without a server in the path, the parent has no server either.
  ASSERT_EQ(SplitLeaf("LDAP://CN=User,CN={A1},DC=corp", &parent, &leaf), S_OK);
  EXPECT_EQ(leaf, "CN=User");
  EXPECT_EQ(parent, "LDAP://CN={A1},DC=corp") << "a serverless path stays serverless";
}

TEST(SplitLeaf, RefusesWhatIsNotAnObjectPath) {
  for (const char* path : {"", "CN=x,DC=corp", "LDAP://DC1", "LDAP://DC1/CN=x,,DC=y"}) {
    std::string parent = "unchanged", leaf = "unchanged";
    EXPECT_EQ(SplitLeaf(path, &parent, &leaf), E_ADS_BAD_PATHNAME) << path;
    EXPECT_EQ(parent, "unchanged") << path;
    EXPECT_EQ(leaf, "unchanged") << path;
  }
}

}  // namespace
