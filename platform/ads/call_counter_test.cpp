// The client counts each kind of request it sends, once per request.
#include "platform/ads/call_counter.h"

#include <gtest/gtest.h>

#include "platform/ads/bind.h"
#include "platform/ads/store/create_domain.h"
#include "tests/support/temp_dir.h"

namespace plat::ads {
namespace {

class DirectoryCallCounter : public ::testing::Test {
 protected:
  // Creates domain corp.example (flat name CORP, controller DC1) before each test. home_ already
  // exists at this point, since members are constructed before SetUp runs.
  void SetUp() override {
    std::string error;
    ASSERT_EQ(store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error), S_OK) << error;
  }
  nimba::test::ScopedNimbaHome home_;
};

TEST_F(DirectoryCallCounter, CountsEachRequestByKind) {
  // The counts are process-wide, so the test measures differences from this snapshot rather than
  // absolute values.
  const DirectoryCallCounts start = DirectoryCalls();
  std::shared_ptr<DirectoryObject> domain;
  // Binding the controller name reads the root entry and then the defaultNamingContext entry, yet
  // it counts only as the one bind.
  ASSERT_EQ(Bind(u"LDAP://DC1", &domain), S_OK);
  std::shared_ptr<DirectoryObject> users;
  ASSERT_EQ(domain->GetObject(u"container", u"CN=Users", &users), S_OK);
  std::unique_ptr<ChildEnumerator> children;
  ASSERT_EQ(users->Enumerate(&children), S_OK);
  std::shared_ptr<DirectoryObject> child;
  while (children->Next(&child) == S_OK) {
  }
  ASSERT_EQ(users->Put(u"description", Value(std::u16string(u"accounts"))), S_OK);
  ASSERT_EQ(users->SetInfo(), S_OK);
  Value value;
  ASSERT_EQ(users->Get(u"description", &value), S_OK) << "read again after the write";

  const DirectoryCallCounts counted = DirectoryCalls() - start;
  EXPECT_EQ(counted.binds, 1u);
  EXPECT_EQ(counted.reads, 2u) << "the child by name, then the entry after SetInfo";
  EXPECT_EQ(counted.searches, 1u) << "one enumeration, however many children it hands out";
  EXPECT_EQ(counted.writes, 1u);
  EXPECT_EQ(counted.total(), 5u);

  // A path nobody serves sends nothing.
  const DirectoryCallCounts before_failure = DirectoryCalls();
  // NOWHERE resolves to no controller, so OpenBackend fails before anything is counted. A negative
  // HRESULT is a failure.
  EXPECT_LT(Bind(u"LDAP://NOWHERE", &domain), 0);
  EXPECT_EQ((DirectoryCalls() - before_failure).total(), 0u);
}

}  // namespace
}  // namespace plat::ads
