// GPO path sets: one GPO per GUID whatever the rest of its path says, and the order each
// operation keeps.
#include "search/gpo_path_set.h"

#include <gtest/gtest.h>

namespace {

// kA and kALower name the same GPO from different servers and in different case; kB and kC each
// carry a GUID of their own.
const std::string kA = "LDAP://DC1/CN={31B2F340-016D-11D2-945F-00C04FB984F9},CN=Policies,CN=System,DC=corp,DC=example";
const std::string kALower = "LDAP://dc1.corp.example/cn={31b2f340-016d-11d2-945f-00c04fb984f9},cn=policies,cn=system,dc=corp,dc=example";
const std::string kB = "LDAP://DC1/CN={6AC1786C-016F-11D2-945F-00C04FB984F9},CN=Policies,CN=System,DC=corp,DC=example";
const std::string kC = "LDAP://DC1/CN={5A1C3E27-8B4D-4F02-9C61-3E7D2B8A0F14},CN=Policies,CN=System,DC=corp,DC=example";

TEST(GpoPathSet, APathDenotesTheGpoOfItsGuidWhateverItsServerOrCase) {
  const GpoPathSet set{kA};
  EXPECT_TRUE(set.Contains(kA));
  EXPECT_TRUE(set.Contains(kALower));
  EXPECT_TRUE(set.Contains("LDAP://CN={31B2F340-016D-11D2-945F-00C04FB984F9},CN=Policies,CN=System,DC=corp,DC=example"));
  EXPECT_FALSE(set.Contains(kB));
  // "{1234}" leaves fewer than 36 characters after the brace, so each whole path is its own key,
  // and the trailing x makes a different one.
  EXPECT_FALSE(GpoPathSet{"LDAP://DC1/CN=Short{1234}"}.Contains("LDAP://DC1/CN=Short{1234}x"))
      << "a path without a whole GUID stands for itself";
}

TEST(GpoPathSet, UnionAppendsWhatItLacksInTheOthersOrder) {
  GpoPathSet set{kB};
  // kC is appended; kALower goes in because kA is not held; kB is already held; the second kC was
  // appended just before, so it is skipped.
  set.Union(GpoPathSet{kC, kALower, kB, kC});
  EXPECT_EQ(set.paths(), (std::vector<std::string>{kB, kC, kALower}));
}

TEST(GpoPathSet, IntersectKeepsTheOthersPathsItHoldsInTheOthersOrder) {
  GpoPathSet set{kA, kB};
  // Walking B in order: kC is not held, kB is, and kALower is held as kA, so B's own spelling of
  // it is the one kept.
  set.Intersect(GpoPathSet{kC, kB, kALower});
  EXPECT_EQ(set.paths(), (std::vector<std::string>{kB, kALower}));
  set.Intersect(GpoPathSet{});
  EXPECT_TRUE(set.empty());
}

TEST(GpoPathSet, DistinctKeepsTheFirstPathOfEachGpo) {
  GpoPathSet set{kC, kA, kC, kALower, kB};
  set.Distinct();
  EXPECT_EQ(set.paths(), (std::vector<std::string>{kC, kA, kB}));
}

}  // namespace
