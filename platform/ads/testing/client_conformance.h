/*
 * Defines one parameterised gtest suite that any directory backend runs through the same client
 * calls: binding, the property cache, containers, searches and filters, name escaping, security
 * descriptors and account lookup. SetUp opens the backend's domain, binds it and creates a fresh
 * sandbox organizational unit, which TearDown empties depth-first and deletes. The Make and Names
 * helpers create committed objects in the sandbox and collect the names a search returns. Each
 * test then creates what it needs in the sandbox and checks exact status codes, so all backends
 * must agree on failures as well as on results.
 */
#pragma once
// The directory client's behaviour that every backend must show, as one table of tests. A
// backend's test file includes this header once and instantiates the suite with a factory for
// a domain to run against:
//
//   INSTANTIATE_TEST_SUITE_P(Embedded, ClientConformance,
//                            testing::Values(ConformanceBackend{"embedded", &MakeDomain}));
//
// The domain must let the client bind "LDAP://RootDSE" and "LDAP://<server>"; each test works
// in a fresh organizational unit of its own below the domain and removes it afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/bind.h"
#include "platform/ads/core/ads_status.h"
#include "platform/ads/core/dn.h"
#include "platform/ads/directory_account_resolver.h"
#include "platform/ads/object_security.h"
#include "platform/ads/security_view.h"
#include "platform/base/guid.h"
#include "platform/base/text.h"
#include "platform/security/well_known.h"

namespace plat::ads::testing {

// The backend's domain as the tests see it. server() builds every LDAP path, dns_name() gives the
// domain DN, and flat_name() gives the prefix of account trustee text.
class ConformanceDomain {
 public:
  virtual ~ConformanceDomain() = default;
  virtual std::string server() const = 0;    // a controller name, e.g. "DC1"
  virtual std::string dns_name() const = 0;  // e.g. "corp.example"
  virtual std::string flat_name() const = 0;  // e.g. "CORP"
};

struct ConformanceBackend {
  std::string name;
  // Called once per test in SetUp; a null result fails the test there.
  std::function<std::unique_ptr<ConformanceDomain>()> open;
};

// Lets gtest print the parameter, and so name the instantiated tests, by the backend's name.
inline std::ostream& operator<<(std::ostream& out, const ConformanceBackend& backend) {
  return out << backend.name;
}

class ClientConformance : public ::testing::TestWithParam<ConformanceBackend> {
 protected:
  void SetUp() override {
    domain_ = GetParam().open();
    ASSERT_TRUE(domain_);
    // The domain DN comes from the DNS name, for example "corp.example" gives DC=corp,DC=example.
    // All sandbox paths are built from it.
    domain_dn_ = Dn::FromDnsDomain(domain_->dns_name())->ToString();
    std::shared_ptr<DirectoryObject> root;
    ASSERT_EQ(Bind(Path(domain_dn_), &root), S_OK);
    // Part of a new GUID's text makes the sandbox name differ between runs, so a sandbox left by
    // an aborted run does not collide.
    sandbox_rdn_ = "OU=conformance-" + Guid::New().ToString().substr(1, 8);
    std::shared_ptr<DirectoryObject> ou;
    ASSERT_EQ(root->Create(u"organizationalUnit", W(sandbox_rdn_), &ou), S_OK);
    // The OU exists in the directory only after its first SetInfo, so binding the sandbox before
    // this would fail with kStatusNoSuchObject.
    ASSERT_EQ(ou->SetInfo(), S_OK);
    sandbox_dn_ = sandbox_rdn_ + "," + domain_dn_;
    ASSERT_EQ(Bind(Path(sandbox_dn_), &sandbox_), S_OK);
  }

  void TearDown() override {
    // When SetUp failed before the sandbox was bound, there is nothing to remove.
    if (!sandbox_) return;
    std::shared_ptr<DirectoryObject> root;
    if (SUCCEEDED(Bind(Path(domain_dn_), &root))) {
      // Children go first because the directory refuses to delete a container that still has
      // children (kStatusNotLeaf). Failures are ignored so cleanup never fails a test.
      RemoveChildren(*sandbox_);
      root->Delete(u"organizationalUnit", W(sandbox_rdn_));
    }
  }

  static void RemoveChildren(DirectoryObject& container) {
    std::unique_ptr<ChildEnumerator> children;
    if (FAILED(container.Enumerate(&children))) return;
    // All children are collected before any delete, so the enumeration never runs over a container
    // it is changing. The recursion removes grandchildren before their parent.
    std::vector<std::shared_ptr<DirectoryObject>> list;
    std::shared_ptr<DirectoryObject> child;
    while (children->Next(&child) == S_OK) list.push_back(child);
    for (const auto& c : list) {
      RemoveChildren(*c);
      container.Delete(c->Class(), c->Name());
    }
  }

  static std::u16string W(std::string_view text) { return Utf8ToUtf16(text); }
  std::u16string Path(const std::string& dn) const {
    return W("LDAP://" + domain_->server() + "/" + dn);
  }

  // Creates a child of the sandbox (or of `parent`) with attributes, committed.
  std::shared_ptr<DirectoryObject> Make(const char16_t* cls, const std::string& rdn,
                                        std::vector<std::pair<const char16_t*, Value>> values = {},
                                        DirectoryObject* parent = nullptr) {
    std::shared_ptr<DirectoryObject> object;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. The `<< rdn` names the object in a failure message.
    EXPECT_EQ((parent ? parent : sandbox_.get())->Create(cls, W(rdn), &object), S_OK) << rdn;
    // Callers get null when Create failed and must tolerate it. Only the escaping test asserts on
    // it.
    if (!object) return nullptr;
    for (auto& [name, value] : values) EXPECT_EQ(object->Put(name, value), S_OK) << rdn;
    // One SetInfo commits the creation together with every Put above.
    EXPECT_EQ(object->SetInfo(), S_OK) << rdn;
    return object;
  }

  // The `name` of every row of a search of the sandbox, in order; the status of the search.
  HRESULT Names(const std::u16string& filter, std::vector<std::string>* names,
                Scope scope = Scope::kSubtree) {
    // The output is cleared even when the search fails, so callers never see names from an earlier
    // search.
    names->clear();
    std::unique_ptr<SearchResults> results;
    SearchOptions options;
    options.scope = scope;
    HRESULT hr = sandbox_->ExecuteSearch(filter, {u"name"}, options, &results);
    if (FAILED(hr)) return hr;
    while ((hr = results->GetNextRow()) == S_OK) {
      SearchColumn column;
      // Rows without a name column are skipped. The first value is taken, since name is
      // single-valued.
      if (SUCCEEDED(results->GetColumn(u"name", &column)))
        names->push_back(Utf16ToUtf8(*column.values.front().String()));
    }
    // S_ADS_NOMORE_ROWS is the normal end and becomes S_OK. Any other status stops the loop and is
    // returned as it is.
    return hr == S_ADS_NOMORE_ROWS ? S_OK : hr;
  }

  std::unique_ptr<ConformanceDomain> domain_;
  std::string domain_dn_;
  std::string sandbox_rdn_;
  std::string sandbox_dn_;
  std::shared_ptr<DirectoryObject> sandbox_;
};

TEST_P(ClientConformance, BindForms) {
  const std::string server = domain_->server();
  struct Case {
    std::string path;
    HRESULT status;
    const char16_t* cls;  // expected class on success (nullptr: RootDSE)
  };
  // Covers the serverless form, the form with a server, RootDSE, a missing object, an unknown
  // controller, and malformed paths, which must fail as bad pathnames before any server is
  // reached.
  const Case cases[] = {
      {"LDAP://RootDSE", S_OK, nullptr},
      {"LDAP://" + server + "/RootDSE", S_OK, nullptr},
      {"LDAP://" + server, S_OK, u"domainDNS"},
      {"LDAP://" + server + "/" + domain_dn_, S_OK, u"domainDNS"},
      {"LDAP://" + server + "/CN=Users," + domain_dn_, S_OK, u"container"},
      {"LDAP://cn=users, " + domain_dn_, S_OK, u"container"},  // serverless, any case
      {"LDAP://" + server + "/" + sandbox_dn_, S_OK, u"organizationalUnit"},
      {"LDAP://" + server + "/CN=NoSuchObject," + domain_dn_, kStatusNoSuchObject, nullptr},
      {"LDAP://NO-SUCH-CONTROLLER/" + domain_dn_, kStatusServerDown, nullptr},
      {"LDAP://NO-SUCH-CONTROLLER", kStatusServerDown, nullptr},
      {"", E_ADS_BAD_PATHNAME, nullptr},
      {"LDAP:", E_ADS_BAD_PATHNAME, nullptr},
      {"LDAP://", E_ADS_BAD_PATHNAME, nullptr},
      {"GC://" + server, E_ADS_BAD_PATHNAME, nullptr},
      {"LDAP://" + server + "/CN=a,,DC=b", E_ADS_BAD_PATHNAME, nullptr},
      {"LDAP://" + server + "/CN", E_ADS_BAD_PATHNAME, nullptr},
      {"LDAP://bad server/" + domain_dn_, E_ADS_BAD_PATHNAME, nullptr},
  };
  for (const Case& c : cases) {
    std::shared_ptr<DirectoryObject> object;
    EXPECT_EQ(Bind(W(c.path), &object), c.status) << c.path;
    // The class is checked only on success when one is expected. RootDSE has no class to compare.
    if (c.status == S_OK && object && c.cls) {
      EXPECT_EQ(object->Class(), c.cls) << c.path;
    }
  }

  std::shared_ptr<DirectoryObject> rootdse;
  ASSERT_EQ(Bind(u"LDAP://RootDSE", &rootdse), S_OK);
  Value context;
  ASSERT_EQ(rootdse->Get(u"defaultNamingContext", &context), S_OK);
  // Both DNs are compared through their parsed Key rather than as raw text, so the backend may
  // spell the naming context differently.
  EXPECT_EQ(Dn::Parse(Utf16ToUtf8(*context.String()))->Key(), Dn::Parse(domain_dn_)->Key());
  // RootDSE keeps its serverless path even though a server form of it also binds.
  EXPECT_EQ(rootdse->AdsPath(), u"LDAP://RootDSE");
}

TEST_P(ClientConformance, IdentityOfABoundObject) {
  auto ou = Make(u"organizationalUnit", "OU=Sales");
  std::shared_ptr<DirectoryObject> bound;
  ASSERT_EQ(Bind(Path("OU=Sales," + sandbox_dn_), &bound), S_OK);
  // Name is the relative name with its attribute type, and Parent is the container's full path,
  // not its DN.
  EXPECT_EQ(bound->Name(), u"OU=Sales");
  EXPECT_EQ(bound->Class(), u"organizationalUnit");
  EXPECT_EQ(bound->AdsPath(), Path("OU=Sales," + sandbox_dn_));
  EXPECT_EQ(bound->Parent(), Path(sandbox_dn_));
  Guid guid;
  ASSERT_EQ(bound->GetGuid(&guid), S_OK);
  EXPECT_FALSE(guid.IsNull());

  std::shared_ptr<DirectoryObject> domain;
  ASSERT_EQ(Bind(W("LDAP://" + domain_->server()), &domain), S_OK);
  // Binding by server alone must report the domain's full path, with the DN filled in.
  EXPECT_EQ(domain->AdsPath(), Path(domain_dn_));  // the domain's path through the controller
}

TEST_P(ClientConformance, AttributesOfEveryValueType) {
  auto group = Make(u"group", "CN=Readers", {{u"managedBy", Value(W(sandbox_dn_))}});
  // The maximum int64 checks that large integers survive without truncation. The non-ASCII letter
  // checks the UTF-16 round trip.
  auto user = Make(u"user", "CN=Ann", {{u"displayName", Value(u"Ann \u00c5berg")},
                                       {u"accountExpires", Value(std::int64_t{9223372036854775807})},
                                       {u"showInAdvancedViewOnly", Value(true)}});
  std::shared_ptr<DirectoryObject> bound;
  ASSERT_EQ(Bind(Path("CN=Ann," + sandbox_dn_), &bound), S_OK);

  Value v;
  ASSERT_EQ(bound->Get(u"displayName", &v), S_OK);
  EXPECT_EQ(v, Value(u"Ann \u00c5berg"));
  ASSERT_EQ(bound->Get(u"accountExpires", &v), S_OK);
  EXPECT_EQ(v, Value(std::int64_t{9223372036854775807}));
  ASSERT_EQ(bound->Get(u"showInAdvancedViewOnly", &v), S_OK);
  EXPECT_EQ(v, Value(true));
  // Attributes the directory adds itself are checked only for their value type, since their values
  // belong to the backend.
  ASSERT_EQ(bound->Get(u"userAccountControl", &v), S_OK);
  EXPECT_TRUE(v.Int32());
  ASSERT_EQ(bound->Get(u"whenCreated", &v), S_OK);
  EXPECT_TRUE(v.UtcTime());
  ASSERT_EQ(bound->Get(u"objectGUID", &v), S_OK);
  ASSERT_TRUE(v.Octets());
  EXPECT_EQ(v.Octets()->size(), 16u);
  ASSERT_EQ(bound->Get(u"objectSid", &v), S_OK);
  EXPECT_TRUE(v.Octets());
  ASSERT_EQ(bound->Get(u"nTSecurityDescriptor", &v), S_OK);
  EXPECT_TRUE(v.SecurityDescriptor());
  ASSERT_EQ(bound->Get(u"sAMAccountName", &v), S_OK);
  EXPECT_TRUE(v.String());

  std::shared_ptr<DirectoryObject> readers;
  ASSERT_EQ(Bind(Path("CN=Readers," + sandbox_dn_), &readers), S_OK);
  ASSERT_EQ(readers->Get(u"managedBy", &v), S_OK);
  EXPECT_EQ(Dn::Parse(Utf16ToUtf8(*v.String()))->Key(), Dn::Parse(sandbox_dn_)->Key());

  struct Expect {
    const char16_t* name;
    AdsType type;
  };
  // The syntax reported through the property cache must match each attribute's schema type, not
  // merely hold a value.
  for (const Expect& e : {Expect{u"displayName", AdsType::kCaseIgnoreString},
                          Expect{u"distinguishedName", AdsType::kDnString},
                          Expect{u"showInAdvancedViewOnly", AdsType::kBoolean},
                          Expect{u"userAccountControl", AdsType::kInteger},
                          Expect{u"objectGUID", AdsType::kOctetString},
                          Expect{u"whenCreated", AdsType::kUtcTime},
                          Expect{u"accountExpires", AdsType::kLargeInteger},
                          Expect{u"nTSecurityDescriptor", AdsType::kNtSecurityDescriptor}}) {
    PropertyEntry entry;
    ASSERT_EQ(bound->GetPropertyItem(e.name, &entry), S_OK) << Utf16ToUtf8(e.name);
    EXPECT_EQ(entry.type, e.type) << Utf16ToUtf8(e.name);
  }

  EXPECT_EQ(bound->Get(u"description", &v), E_ADS_PROPERTY_NOT_FOUND);  // never set
  // A string cannot be put into an integer attribute; the conversion fails at Put, before any
  // SetInfo.
  EXPECT_EQ(bound->Put(u"userAccountControl", Value(u"not a number")),
            E_ADS_CANT_CONVERT_DATATYPE);
}

TEST_P(ClientConformance, PutCommitAndReRead) {
  auto ou = Make(u"organizationalUnit", "OU=Links");
  std::shared_ptr<DirectoryObject> object;
  ASSERT_EQ(Bind(Path("OU=Links," + sandbox_dn_), &object), S_OK);
  const std::u16string link = u"[LDAP://CN={31B2F340-016D-11D2-945F-00C04FB984F9},CN=Policies,"
                              u"CN=System," + W(domain_dn_) + u";0]";
  ASSERT_EQ(object->Put(u"gPLink", Value(link)), S_OK);
  ASSERT_EQ(object->Put(u"gPOptions", Value(std::int32_t{1})), S_OK);
  Value v;
  // A pending Put is visible through the same object's cache but not through a separate binding.
  ASSERT_EQ(object->Get(u"gPLink", &v), S_OK);  // the cache shows the pending value
  EXPECT_EQ(v, Value(link));

  std::shared_ptr<DirectoryObject> other;
  ASSERT_EQ(Bind(object->AdsPath(), &other), S_OK);
  EXPECT_EQ(other->Get(u"gPLink", &v), E_ADS_PROPERTY_NOT_FOUND);  // not stored before SetInfo

  ASSERT_EQ(object->SetInfo(), S_OK);
  ASSERT_EQ(Bind(object->AdsPath(), &other), S_OK);
  ASSERT_EQ(other->Get(u"gPLink", &v), S_OK);
  EXPECT_EQ(v, Value(link));
  ASSERT_EQ(other->Get(u"gPOptions", &v), S_OK);
  EXPECT_EQ(v, Value(std::int32_t{1}));

  // Multi-valued attributes through the control codes.
  std::vector<Value> values;
  // Trace: update gives {a,b}, committed. Append c gives {a,b,c} and delete a gives {b,c}, both
  // committed by one SetInfo. The re-read expects exactly {b,c} in that order.
  ASSERT_EQ(other->PutEx(PutControl::kUpdate, u"description", {Value(u"a"), Value(u"b")}), S_OK);
  ASSERT_EQ(other->SetInfo(), S_OK);
  ASSERT_EQ(other->PutEx(PutControl::kAppend, u"description", {Value(u"c")}), S_OK);
  ASSERT_EQ(other->PutEx(PutControl::kDelete, u"description", {Value(u"a")}), S_OK);
  ASSERT_EQ(other->SetInfo(), S_OK);
  ASSERT_EQ(Bind(object->AdsPath(), &other), S_OK);
  ASSERT_EQ(other->GetEx(u"description", &values), S_OK);
  EXPECT_EQ(values, (std::vector<Value>{Value(u"b"), Value(u"c")}));
  // Get refuses an attribute holding two values; only GetEx returns them all.
  EXPECT_EQ(other->Get(u"description", &v), E_ADS_CANT_CONVERT_DATATYPE);  // several values
  ASSERT_EQ(other->PutEx(PutControl::kClear, u"description", {}), S_OK);
  ASSERT_EQ(other->SetInfo(), S_OK);
  ASSERT_EQ(Bind(object->AdsPath(), &other), S_OK);
  EXPECT_EQ(other->GetEx(u"description", &values), E_ADS_PROPERTY_NOT_FOUND);
  // An out-of-range control code is rejected at PutEx itself.
  EXPECT_EQ(other->PutEx(static_cast<PutControl>(7), u"description", {Value(u"x")}),
            E_ADS_BAD_PARAMETER);

  // GetInfo drops what was not committed.
  ASSERT_EQ(other->Put(u"gPOptions", Value(std::int32_t{0})), S_OK);
  // GetInfo reloads from the directory and discards the uncommitted gPOptions=0, so the committed
  // 1 is read back.
  ASSERT_EQ(other->GetInfo(), S_OK);
  ASSERT_EQ(other->Get(u"gPOptions", &v), S_OK);
  EXPECT_EQ(v, Value(std::int32_t{1}));
}

TEST_P(ClientConformance, PropertyCacheWalk) {
  auto ou = Make(u"organizationalUnit", "OU=Walk", {{u"description", Value(u"d")}});
  std::shared_ptr<DirectoryObject> object;
  ASSERT_EQ(Bind(Path("OU=Walk," + sandbox_dn_), &object), S_OK);
  ASSERT_EQ(object->GetInfo(), S_OK);
  std::vector<PropertyEntry> first, second;
  ASSERT_EQ(object->GetPropertyList(&first), S_OK);
  ASSERT_EQ(object->GetInfo(), S_OK);
  ASSERT_EQ(object->GetPropertyList(&second), S_OK);
  ASSERT_FALSE(first.empty());
  // objectClass must come first. Its last value is the most derived class, checked in the loop
  // below.
  EXPECT_EQ(first.front().name, u"objectClass");
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Two reads of the same object must list the same attributes in the same order with the same
    // types.
    EXPECT_EQ(first[i].name, second[i].name);  // the same order on every read
    EXPECT_EQ(first[i].type, second[i].type);
  }
  bool saw_class = false, saw_guid = false;
  for (const PropertyEntry& entry : first) {
    if (entry.name == u"objectClass") {
      saw_class = true;
      EXPECT_EQ(entry.values.back(), Value(u"organizationalUnit"));
    }
    if (entry.name == u"objectGUID") saw_guid = entry.type == AdsType::kOctetString;
  }
  EXPECT_TRUE(saw_class);
  EXPECT_TRUE(saw_guid);

  // Staging an entry with its type, as a restore does, then purging the cache.
  PropertyEntry staged{u"description", AdsType::kCaseIgnoreString, 2, {Value(u"restored")}};
  // A whole entry with its type and control code is staged, then committed by SetInfo.
  ASSERT_EQ(object->PutPropertyItem(staged), S_OK);
  ASSERT_EQ(object->SetInfo(), S_OK);
  Value v;
  ASSERT_EQ(object->Get(u"description", &v), S_OK);
  EXPECT_EQ(v, Value(u"restored"));
  ASSERT_EQ(object->Put(u"description", Value(u"dropped")), S_OK);
  // Purging drops the pending "dropped", so the SetInfo that follows has nothing to write and the
  // committed "restored" is read back.
  object->PurgePropertyList();
  ASSERT_EQ(object->SetInfo(), S_OK);
  ASSERT_EQ(object->Get(u"description", &v), S_OK);
  EXPECT_EQ(v, Value(u"restored"));
}

TEST_P(ClientConformance, ContainersEnumerateCreateGetAndDelete) {
  Make(u"organizationalUnit", "OU=First");
  Make(u"container", "CN=Second");
  Make(u"user", "CN=Third");

  std::unique_ptr<ChildEnumerator> children;
  ASSERT_EQ(sandbox_->Enumerate(&children), S_OK);
  std::vector<std::u16string> names;
  std::shared_ptr<DirectoryObject> child;
  while (children->Next(&child) == S_OK) names.push_back(child->Name());
  // Enumeration order belongs to the directory, so names are sorted before comparing.
  std::sort(names.begin(), names.end());  // in the directory's order, which is its own
  EXPECT_EQ(names, (std::vector<std::u16string>{u"CN=Second", u"CN=Third", u"OU=First"}));
  // After the last child, Next keeps answering S_FALSE.
  EXPECT_EQ(children->Next(&child), S_FALSE);

  // With a class filter, only children of the listed classes come back, so the container is left
  // out.
  ASSERT_EQ(sandbox_->Enumerate(&children, {u"organizationalUnit", u"user"}), S_OK);
  names.clear();
  while (children->Next(&child) == S_OK) names.push_back(child->Class());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"organizationalUnit", u"user"}));

  // Child by class and name.
  std::shared_ptr<DirectoryObject> found;
  EXPECT_EQ(sandbox_->GetObject(u"organizationalUnit", u"OU=First", &found), S_OK);
  // An empty class matches any class, and the relative name matches regardless of case. found now
  // holds CN=Second. The failing lookups below are expected to leave it so, and the deletion check
  // relies on that.
  EXPECT_EQ(sandbox_->GetObject(u"", u"cn=second", &found), S_OK);
  EXPECT_EQ(sandbox_->GetObject(u"container", u"OU=First", &found), kStatusNoSuchObject);
  EXPECT_EQ(sandbox_->GetObject(u"container", u"CN=Missing", &found), kStatusNoSuchObject);
  EXPECT_EQ(sandbox_->GetObject(u"container", u"CN=", &found), kStatusInvalidDn);
  std::shared_ptr<DirectoryObject> domain, policies;
  ASSERT_EQ(Bind(W("LDAP://" + domain_->server()), &domain), S_OK);
  // A relative name may span two levels. The object found reports only its own first RDN as Name.
  ASSERT_EQ(domain->GetObject(u"container", u"CN=Policies, CN=System", &policies), S_OK);
  EXPECT_EQ(policies->Name(), u"CN=Policies");

  // A created object exists only after its first SetInfo.
  std::shared_ptr<DirectoryObject> fresh, bound;
  ASSERT_EQ(sandbox_->Create(u"container", u"CN=Fresh", &fresh), S_OK);
  // The path exists on the unsaved object, but the directory has no entry until SetInfo.
  EXPECT_EQ(Bind(fresh->AdsPath(), &bound), kStatusNoSuchObject);
  ASSERT_EQ(fresh->SetInfo(), S_OK);
  EXPECT_EQ(Bind(fresh->AdsPath(), &bound), S_OK);
  Guid guid;
  EXPECT_EQ(fresh->GetGuid(&guid), S_OK);  // what the directory added is read afresh
  std::shared_ptr<DirectoryObject> twin;
  ASSERT_EQ(sandbox_->Create(u"container", u"CN=Fresh", &twin), S_OK);
  // A duplicate name is accepted by Create and refused only when SetInfo writes it.
  EXPECT_EQ(twin->SetInfo(), kStatusObjectExists);

  // Deleting: leaves go, containers with children are refused.
  Make(u"container", "CN=Inner", {}, found.get());
  EXPECT_EQ(sandbox_->Delete(u"container", u"CN=Second"), kStatusNotLeaf);
  EXPECT_EQ(sandbox_->Delete(u"container", u"CN=Fresh"), S_OK);
  EXPECT_EQ(Bind(fresh->AdsPath(), &bound), kStatusNoSuchObject);
  // Deleting again reports the object as missing rather than succeeding.
  EXPECT_EQ(sandbox_->Delete(u"container", u"CN=Fresh"), kStatusNoSuchObject);
}

TEST_P(ClientConformance, FiltersOfEveryKind) {
  // Alice's description holds the filter specials "(", ")" and "*", which the escaped-value case
  // must match literally.
  Make(u"user", "CN=Alice", {{u"displayName", Value(u"Alice Smith")},
                             {u"description", Value(u"finance (EU)*")},
                             {u"userAccountControl", Value(std::int32_t{0x202})}});
  Make(u"user", "CN=Bob", {{u"displayName", Value(u"Bob Jones")},
                           {u"userAccountControl", Value(std::int32_t{0x200})}});
  Make(u"computer", "CN=WS01", {{u"userAccountControl", Value(std::int32_t{0x1000})}});
  Make(u"group", "CN=Team", {{u"groupType", Value(std::int32_t{static_cast<std::int32_t>(0x80000004)})}});
  Make(u"organizationalUnit", "OU=Inner", {{u"gPOptions", Value(std::int32_t{1})}});

  struct Case {
    const char16_t* filter;
    std::vector<std::string> names;
  };
  // Traces for the numeric cases: Alice 0x202 is 514, Bob 0x200 is 512, WS01 0x1000 is 4096. AND
  // with 2 matches only Alice. OR with 4098 (0x1002) matches Alice by 0x2 and WS01 by 0x1000.
  // Team's 0x80000004 is negative as an int32, yet the unsigned operand 2147483648 (0x80000000)
  // must still match it.
  const Case cases[] = {
      {u"(cn=alice)", {"Alice"}},                                        // case-insensitive
      {u"(displayName=*Smith)", {"Alice"}},                              // final
      {u"(displayName=Bob*)", {"Bob"}},                                  // initial
      {u"(displayName=*o*J*)", {"Bob"}},                                 // any
      {u"(description=*)", {"Alice"}},                                   // presence
      {u"(description=finance \\28EU\\29\\2a)", {"Alice"}},              // escaped value
      {u"(objectClass=user)", {"Alice", "Bob", "WS01"}},                 // any class of the chain
      {u"(objectClass=person)", {"Alice", "Bob", "WS01"}},
      {u"(objectCategory=person)", {"Alice", "Bob"}},
      {u"(objectCategory=computer)", {"WS01"}},
      {u"(&(objectClass=user)(!(objectClass=computer)))", {"Alice", "Bob"}},
      {u"(|(cn=Bob)(cn=Team))", {"Bob", "Team"}},
      {u"(userAccountControl>=4096)", {"WS01"}},
      {u"(userAccountControl<=514)", {"Alice", "Bob"}},
      {u"(userAccountControl:1.2.840.113556.1.4.803:=2)", {"Alice"}},    // bitwise AND
      {u"(userAccountControl:1.2.840.113556.1.4.804:=4098)", {"Alice", "WS01"}},  // bitwise OR
      {u"(groupType:1.2.840.113556.1.4.803:=2147483648)", {"Team"}},     // high bit of a signed value
      {u"(&(objectClass=organizationalUnit)(gPOptions=1))", {"Inner"}},
      {u"(cn=Nobody)", {}},                                              // success, no rows
      {u"(noSuchAttribute=x)", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    ASSERT_EQ(Names(c.filter, &names), S_OK) << Utf16ToUtf8(c.filter);
    // Results are sorted because no order is promised. Each case's expected list is already
    // written in sorted order.
    std::sort(names.begin(), names.end());  // a directory promises no order of results
    EXPECT_EQ(names, c.names) << Utf16ToUtf8(c.filter);
  }
  std::vector<std::string> names;
  // The bad filters are an unclosed one, an empty AND, doubled parentheses, an escape that is not
  // two hex digits, and an empty string. Each must fail the whole search as invalid instead of
  // matching nothing.
  for (const char16_t* bad : {u"(cn=a", u"(&)", u"((cn=a))", u"(cn=a\\x)", u""})
    EXPECT_EQ(Names(bad, &names), E_ADS_INVALID_FILTER) << Utf16ToUtf8(bad);
}

TEST_P(ClientConformance, SearchRowsColumnsScopesAndTheEnd) {
  auto inner = Make(u"organizationalUnit", "OU=Inner");
  for (const char* name : {"CN=P1", "CN=P2", "CN=P3", "CN=P4", "CN=P5"})
    Make(u"container", name, {}, inner.get());

  std::unique_ptr<SearchResults> results;
  SearchOptions options;
  // Five matching containers with two rows per page take three pages, so row reading must continue
  // across page boundaries.
  options.page_size = 2;  // rows cross page boundaries
  ASSERT_EQ(sandbox_->ExecuteSearch(u"(objectClass=container)", {u"ADsPath", u"cn"}, options,
                                    &results),
            S_OK);
  std::vector<std::u16string> paths;
  HRESULT hr;
  while ((hr = results->GetNextRow()) == S_OK) {
    SearchColumn column;
    ASSERT_EQ(results->GetColumn(u"ADsPath", &column), S_OK);
    paths.push_back(*column.values.front().String());
    // A requested column the row lacks reports E_ADS_COLUMN_NOT_SET rather than an empty value.
    EXPECT_EQ(results->GetColumn(u"description", &column), E_ADS_COLUMN_NOT_SET);
    std::u16string name;
    std::vector<std::u16string> columns;
    while (results->GetNextColumnName(&name) == S_OK) columns.push_back(name);
    // Only the two requested columns, ADsPath and cn, are listed for each row.
    EXPECT_EQ(columns.size(), 2u);
  }
  EXPECT_EQ(hr, S_ADS_NOMORE_ROWS);
  EXPECT_EQ(results->GetNextRow(), S_ADS_NOMORE_ROWS);  // stays at the end
  ASSERT_EQ(paths.size(), 5u);
  EXPECT_NE(std::find(paths.begin(), paths.end(), Path("CN=P1,OU=Inner," + sandbox_dn_)),
            paths.end());

  std::vector<std::string> names;
  ASSERT_EQ(Names(u"(objectClass=*)", &names, Scope::kOneLevel), S_OK);
  // One level covers only the sandbox's direct children. Base returns only the sandbox itself.
  EXPECT_EQ(names, std::vector<std::string>{"Inner"});
  ASSERT_EQ(Names(u"(objectClass=*)", &names, Scope::kBase), S_OK);
  EXPECT_EQ(names.size(), 1u);
  ASSERT_EQ(Names(u"(objectClass=*)", &names, Scope::kSubtree), S_OK);
  EXPECT_EQ(names.size(), 7u);  // the sandbox, Inner and its five children
}

TEST_P(ClientConformance, UserTextIsEscapedIntoNamesAndFilters) {
  // The text holds the DN specials comma, plus, quote, hash, angle brackets, semicolon, equals and
  // backslash, so every one of them must survive escaping.
  const std::u16string hostile = u"Sales, East+West \"#1\" <x>;=\\";
  auto ou = Make(u"organizationalUnit", "OU=" + Utf16ToUtf8(EscapeRdnValue(hostile)));
  ASSERT_TRUE(ou);
  EXPECT_EQ(ou->Name(), u"OU=" + EscapeRdnValue(hostile));
  std::shared_ptr<DirectoryObject> bound;
  ASSERT_EQ(Bind(ou->AdsPath(), &bound), S_OK);
  Value v;
  ASSERT_EQ(bound->Get(u"name", &v), S_OK);
  // The name attribute holds the unescaped value even though the RDN was escaped.
  EXPECT_EQ(v, Value(hostile));
  std::vector<std::string> names;
  ASSERT_EQ(Names(u"(ou=" + EscapeFilterValue(hostile) + u")", &names), S_OK);
  EXPECT_EQ(names, std::vector<std::string>{Utf16ToUtf8(hostile)});
  // An escaped "*" is a literal asterisk, not a presence test, so no OU matches.
  ASSERT_EQ(Names(u"(ou=" + EscapeFilterValue(u"*") + u")", &names), S_OK);
  EXPECT_TRUE(names.empty());
}

TEST_P(ClientConformance, SecurityDescriptorThroughTheAceView) {
  auto ou = Make(u"organizationalUnit", "OU=Guarded");
  std::shared_ptr<DirectoryObject> object;
  ASSERT_EQ(Bind(Path("OU=Guarded," + sandbox_dn_), &object), S_OK);
  std::unique_ptr<SecurityDescriptorView> view;
  ASSERT_EQ(SecurityDescriptorView::Read(*object, &view), S_OK);
  ASSERT_FALSE(view->Dacl().empty());
  bool authenticated_users = false;
  for (const AceEntry& ace : view->Dacl())
    if (ToUpper(ace.trustee) == u"NT AUTHORITY\\AUTHENTICATED USERS") authenticated_users = true;
  EXPECT_TRUE(authenticated_users);

  // A filter's pair of ACEs, as the console adds them: Read, and "Apply Group Policy".
  const std::u16string admins = W(domain_->flat_name()) + u"\\Domain Admins";
  const AceEntry read{admins, 0x20014, 0, 0, 0, u"", u""};
  // Written without the inherited flag: a directory recomputes inherited ACEs itself and
  // drops those a client writes.
  const AceEntry apply{admins, 0x100, 5, 0, 1, u"{EDACFD8F-FFB3-11D1-B41D-00A0C968F939}", u""};
  // A SID with no account behind it is accepted as a trustee and must come back as the SID's own
  // text.
  const AceEntry unresolved{u"S-1-5-21-1-2-3-4242", 0x20014, 0, 0, 0, u"", u""};
  ASSERT_EQ(view->AddAce(read), S_OK);
  ASSERT_EQ(view->AddAce(apply), S_OK);
  ASSERT_EQ(view->AddAce(unresolved), S_OK);
  // A name that resolves to no account fails at AddAce, before anything is stored.
  EXPECT_EQ(view->AddAce({u"CORP\\no such account", 1, 0, 0, 0, u"", u""}),
            HresultFromWin32(ERROR_NONE_MAPPED));
  EXPECT_EQ(view->AddAce({admins, 0x100, 5, 0, 1, u"{not a guid}", u""}), E_INVALIDARG);
  // Store only writes the descriptor into the property cache; SetInfo commits it.
  ASSERT_EQ(view->Store(*object), S_OK);
  ASSERT_EQ(object->SetInfo(), S_OK);

  std::shared_ptr<DirectoryObject> again;
  ASSERT_EQ(Bind(object->AdsPath(), &again), S_OK);
  ASSERT_EQ(SecurityDescriptorView::Read(*again, &view), S_OK);
  // Explicit ACEs come before inherited ones, so the new ones need not be last.
  const auto& dacl = view->Dacl();
  const auto read_at = std::find(dacl.begin(), dacl.end(), read);
  ASSERT_NE(read_at, dacl.end());
  // At least three entries from Read onward are needed before reading the two that follow it.
  ASSERT_GE(dacl.end() - read_at, 3);
  EXPECT_EQ(read_at[1], apply);
  EXPECT_EQ(read_at[2], unresolved);  // no account: the SID's own text

  const std::size_t before = dacl.size();
  ASSERT_EQ(view->RemoveAce(apply), S_OK);
  // Removing an ACE that is no longer present reports ERROR_NOT_FOUND instead of succeeding
  // silently.
  EXPECT_EQ(view->RemoveAce(apply), HresultFromWin32(ERROR_NOT_FOUND));
  ASSERT_EQ(view->Store(*again), S_OK);
  ASSERT_EQ(again->SetInfo(), S_OK);
  ASSERT_EQ(Bind(object->AdsPath(), &again), S_OK);
  ASSERT_EQ(SecurityDescriptorView::Read(*again, &view), S_OK);
  EXPECT_EQ(view->Dacl().size(), before - 1);
}

TEST_P(ClientConformance, ADaclWrittenAloneLeavesOwnerAndGroupAsTheyWere) {
  Make(u"organizationalUnit", "OU=Kept");
  std::shared_ptr<DirectoryObject> object;
  ASSERT_EQ(Bind(Path("OU=Kept," + sandbox_dn_), &object), S_OK);
  namespace si = sec::security_info;
  sec::SecurityDescriptor before;
  ASSERT_EQ(GetObjectSecurity(*object, si::kOwner | si::kGroup | si::kDacl, &before), S_OK);
  ASSERT_TRUE(before.owner && before.group && before.dacl);

  // Another owner and group in the descriptor handed in must not reach the directory.
  sec::SecurityDescriptor changed = before;
  changed.owner = sec::sids::kLocalSystem;
  changed.group = sec::sids::kBuiltinUsers;
  const sec::Sid reader = *sec::Sid::Parse("S-1-5-21-1-2-3-4343");
  changed.dacl->aces.insert(changed.dacl->aces.begin(), sec::Ace::Allowed(reader, 0x20014));
  // Only kDacl is passed, so the changed owner and group in the descriptor must be ignored.
  ASSERT_EQ(SetObjectSecurity(*object, si::kDacl, changed), S_OK);

  std::shared_ptr<DirectoryObject> again;
  ASSERT_EQ(Bind(object->AdsPath(), &again), S_OK);
  sec::SecurityDescriptor after;
  ASSERT_EQ(GetObjectSecurity(*again, si::kOwner | si::kGroup | si::kDacl, &after), S_OK);
  EXPECT_EQ(after.owner, before.owner);
  EXPECT_EQ(after.group, before.group);
  ASSERT_TRUE(after.dacl);
  // FindFirstAceOf returns npos when absent, so this checks that the inserted ACE survived the
  // round trip.
  EXPECT_NE(after.dacl->FindFirstAceOf(reader), std::string::npos);
}

TEST_P(ClientConformance, AccountLookupBothWays) {
  Make(u"user", "CN=Carol", {{u"sAMAccountName", Value(u"carol")}});
  Make(u"group", "CN=Editors", {{u"sAMAccountName", Value(u"editors")}});
  // Locals differs from Editors only in groupType and is expected to resolve as an alias, not a
  // group.
  Make(u"group", "CN=Locals", {{u"sAMAccountName", Value(u"locals")},
                               {u"groupType", Value(std::int32_t{static_cast<std::int32_t>(0x80000004)})}});
  Make(u"computer", "CN=WS02", {{u"sAMAccountName", Value(u"WS02$")}});
  const std::string flat = domain_->flat_name();
  DirectoryAccountResolver resolver;
  struct Case {
    std::string name;
    sec::SidKind kind;
    std::string text;  // the trustee text it comes back as
  };
  // Each name resolves to a SID of the expected kind, and the SID resolves back to trustee text.
  // Bare names gain the flat domain prefix, and well-known accounts keep their own prefix or none.
  const Case cases[] = {
      {flat + "\\carol", sec::SidKind::kUser, flat + "\\carol"},
      {"carol", sec::SidKind::kUser, flat + "\\carol"},
      {"editors", sec::SidKind::kGroup, flat + "\\editors"},
      {"locals", sec::SidKind::kAlias, flat + "\\locals"},
      {"WS02$", sec::SidKind::kComputer, flat + "\\WS02$"},
      {"Domain Admins", sec::SidKind::kGroup, flat + "\\Domain Admins"},
      {"Authenticated Users", sec::SidKind::kWellKnownGroup, "NT AUTHORITY\\Authenticated Users"},
      {"Everyone", sec::SidKind::kWellKnownGroup, "Everyone"},
      {"BUILTIN\\Administrators", sec::SidKind::kAlias, "BUILTIN\\Administrators"},
  };
  for (const Case& c : cases) {
    sec::Account account;
    ASSERT_EQ(resolver.LookupName(domain_->server(), c.name, &account), S_OK) << c.name;
    EXPECT_EQ(account.kind, c.kind) << c.name;
    sec::Account back;
    ASSERT_EQ(resolver.LookupSid(domain_->server(), account.sid, &back), S_OK) << c.name;
    EXPECT_EQ(sec::TrusteeText(back), c.text) << c.name;
    EXPECT_EQ(back.sid, account.sid) << c.name;
  }
  sec::Account account;
  EXPECT_EQ(resolver.LookupName(domain_->server(), "nobody-at-all", &account),
            HresultFromWin32(ERROR_NONE_MAPPED));
  // A prefix that is not the domain's flat name does not fall back to the bare account name.
  EXPECT_EQ(resolver.LookupName(domain_->server(), "OTHER\\carol", &account),
            HresultFromWin32(ERROR_NONE_MAPPED));
  EXPECT_EQ(resolver.LookupSid(domain_->server(), *sec::Sid::Parse("S-1-5-21-9-9-9-9"), &account),
            HresultFromWin32(ERROR_NONE_MAPPED));
  // An unknown controller reports kStatusServerDown, as binding does, rather than a failure to map
  // the name.
  EXPECT_EQ(resolver.LookupName("NO-SUCH-CONTROLLER", "carol", &account), kStatusServerDown);
}

}  // namespace plat::ads::testing
