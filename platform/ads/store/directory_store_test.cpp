/*
 * Drives DirectoryStore through its public calls against a real SQLite file in a temporary
 * directory, checking both the attributes it reads back and the status codes it returns. Each
 * fixture test starts from a freshly created and provisioned corp.example domain, then adds,
 * modifies, imports and searches entries. The file-level tests call Create and Open directly to
 * check argument and file validation. Reopening with Open after dropping the store shows that what
 * a call reported is what the file actually holds.
 */
#include "platform/ads/store/directory_store.h"

#include <gtest/gtest.h>

#include "platform/ads/core/ads_status.h"
#include "platform/ads/store/provision.h"
#include "platform/base/guid.h"
#include "platform/security/sddl.h"
#include "tests/support/temp_dir.h"

namespace plat::ads::store {
namespace {

// Gives each test its own directory and domain file, so no test sees objects another one added.
class DirectoryStoreTest : public ::testing::Test {
 protected:
  // Create leaves only the domain object, and ProvisionDomain must follow before the tests can
  // name CN=Users, CN=Administrator, Domain Admins or CN=Policies,CN=System. An ASSERT failing
  // here stops the test before its body runs.
  void SetUp() override {
    std::string error;
    ASSERT_EQ(DirectoryStore::Create(file(), "corp.example", "CORP", &store_, &error), S_OK)
        << error;
    ASSERT_EQ(ProvisionDomain(*store_, "DC1", &error), S_OK) << error;
  }
  // The Import test reopens the store from this path after dropping the first instance.
  std::filesystem::path file() const { return dir_.path() / "corp.example.sqlite"; }

  // Uses EXPECT rather than ASSERT, so a failed read returns an empty Entry and the checks that
  // follow fail on it instead of the test aborting. The empty attribute list is what the tests use
  // when they check attributes they never ask for by name.
  Entry Read(const std::string& dn) {
    Entry entry;
    EXPECT_EQ(store_->Read(dn, {}, &entry), S_OK) << dn;
    return entry;
  }
  std::string First(const std::string& dn, const char* attribute) {
    const Entry entry = Read(dn);
    const std::string* value = entry.First(attribute);
    return value ? *value : "<absent>";
  }
  // Sends only the DN and objectClass, so every other attribute checked later must have come from
  // the store; `extra` attributes go after objectClass.
  HRESULT AddUser(const std::string& cn, std::vector<Attribute> extra = {}) {
    Entry entry{"CN=" + cn + ",CN=Users,DC=corp,DC=example", {{"objectClass", {"user"}, {}}}};
    for (auto& a : extra) entry.attributes.push_back(std::move(a));
    return store_->Add(entry);
  }

  // Declared before store_, so the store is destroyed first and the file is closed before the
  // directory is removed.
  nimba::test::TempDir dir_;
  std::shared_ptr<DirectoryStore> store_;
};

// Given only CN=Ann and the class user, the store fills in the full class chain, then sets name,
// cn and sAMAccountName from the RDN value "Ann", plus the category, instance type and a 16-byte
// binary GUID.
TEST_F(DirectoryStoreTest, MaintainsWhatTheDirectoryMaintains) {
  ASSERT_EQ(AddUser("Ann"), S_OK);
  ASSERT_EQ(AddUser("Bob"), S_OK);
  const Entry ann = Read("CN=Ann,CN=Users,DC=corp,DC=example");
  EXPECT_EQ(ann.Find("objectClass")->values,
            (std::vector<std::string>{"top", "person", "organizationalPerson", "user"}));
  EXPECT_EQ(*ann.First("name"), "Ann");
  EXPECT_EQ(*ann.First("cn"), "Ann");
  EXPECT_EQ(*ann.First("sAMAccountName"), "Ann");
  EXPECT_EQ(*ann.First("distinguishedName"), "CN=Ann,CN=Users,DC=corp,DC=example");
  EXPECT_EQ(*ann.First("objectCategory"),
            "CN=Person,CN=Schema,CN=Configuration,DC=corp,DC=example");
  EXPECT_EQ(*ann.First("instanceType"), "4");
  EXPECT_EQ(ann.First("objectGUID")->size(), 16u);

  // Account SIDs are the domain SID plus increasing relative identifiers.
  auto sid_of = [&](const std::string& dn) {
    // objectSid is stored in binary form, so it is parsed back into a Sid before the domain and
    // RID are compared.
    const std::string bytes = *Read(dn).First("objectSid");
    return *sec::Sid::FromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size()));
  };
  const sec::Sid a = sid_of("CN=Ann,CN=Users,DC=corp,DC=example");
  const sec::Sid b = sid_of("CN=Bob,CN=Users,DC=corp,DC=example");
  EXPECT_TRUE(a.IsInDomain(store_->Identity().sid));
  // Bob is added right after Ann, so his RID is Ann's plus one, for example 1105 followed by 1106.
  EXPECT_EQ(b.Rid(), a.Rid() + 1);
  // Provisioned groups keep their fixed RIDs; Domain Admins must come out as 512 no matter how
  // many accounts exist.
  EXPECT_EQ(sid_of("CN=Domain Admins,CN=Users,DC=corp,DC=example").Rid(), 512u);

  // Every change moves uSNChanged on and keeps uSNCreated.
  const std::string created = *ann.First("uSNCreated");
  // Any successful change advances uSNChanged, even a plain description replace.
  ASSERT_EQ(store_->Modify(ann.dn, {{ModOp::kReplace, {"description", {"x"}, {}}}}), S_OK);
  const Entry changed = Read(ann.dn);
  EXPECT_EQ(*changed.First("uSNCreated"), created);
  EXPECT_GT(std::stoll(*changed.First("uSNChanged")), std::stoll(created));
  // HighestUsn is at least the newest change's USN, because it counts every USN handed out so far.
  EXPECT_GE(store_->HighestUsn(), std::stoll(*changed.First("uSNChanged")));

  // A new GPO gets its class's descriptor: Authenticated Users may apply it.
  Entry gpo{"CN={11111111-2222-3333-4444-555555555555},CN=Policies,CN=System,DC=corp,DC=example",
            {{"objectClass", {"groupPolicyContainer"}, {}}}};
  // Only the class is given, so the nTSecurityDescriptor read back must be the class default the
  // store added.
  ASSERT_EQ(store_->Add(gpo), S_OK);
  const std::string sd_bytes = *Read(gpo.dn).First("nTSecurityDescriptor");
  sec::SecurityDescriptor sd;
  ASSERT_EQ(sec::SecurityDescriptor::FromBinary(
                std::span(reinterpret_cast<const std::uint8_t*>(sd_bytes.data()), sd_bytes.size()),
                &sd),
            S_OK);
  std::string sddl;
  ASSERT_EQ(sec::FormatSddl(sd, &sddl), S_OK);
  // Checks for the ACE in the SDDL text, which avoids depending on the order of the other ACEs.
  EXPECT_NE(sddl.find("edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU"), std::string::npos) << sddl;
}

// Each case uses CN=a where it can: had an earlier case been stored by mistake, later ones would
// report kStatusObjectExists instead of their own status.
TEST_F(DirectoryStoreTest, RefusesWhatTheDirectoryRefuses) {
  struct Case {
    const char* what;
    Entry entry;
    HRESULT status;
  };
  const std::string users = ",CN=Users,DC=corp,DC=example";
  const Case cases[] = {
      {"no class", {"CN=a" + users, {}}, kStatusObjectClassViolation},
      {"unknown class", {"CN=a" + users, {{"objectClass", {"noSuchClass"}, {}}}},
       kStatusObjectClassViolation},
      {"wrong naming attribute", {"OU=a" + users, {{"objectClass", {"user"}, {}}}},
       kStatusNamingViolation},
      {"system attribute",
       {"CN=a" + users, {{"objectClass", {"user"}, {}}, {"objectGUID", {"0123456789abcdef"}, {}}}},
       kStatusUnwilling},
      {"two values for a single-valued attribute",
       {"CN=a" + users, {{"objectClass", {"user"}, {}}, {"displayName", {"x", "y"}, {}}}},
       kStatusConstraintViolation},
      {"not a number",
       {"CN=a" + users, {{"objectClass", {"user"}, {}}, {"userAccountControl", {"12a"}, {}}}},
       HresultFromWin32(ERROR_DS_INVALID_ATTRIBUTE_SYNTAX)},
      {"existing name", {"CN=Administrator" + users, {{"objectClass", {"user"}, {}}}},
       kStatusObjectExists},
      {"account name in use",
       {"CN=Admin2" + users, {{"objectClass", {"user"}, {}}, {"sAMAccountName", {"ADMINISTRATOR"}, {}}}},
       kStatusObjectExists},
      {"missing parent", {"CN=a,CN=Nowhere,DC=corp,DC=example", {{"objectClass", {"user"}, {}}}},
       kStatusNoSuchObject},
      {"bad name", {"CN=a,,DC=corp", {{"objectClass", {"user"}, {}}}}, kStatusInvalidDn},
  };
  // Order matters for the last two cases: "existing name" depends on provisioning, and "account
  // name in use" shows that sAMAccountName uniqueness ignores case.
  for (const Case& c : cases) EXPECT_EQ(store_->Add(c.entry), c.status) << c.what;

  const std::string admin = "CN=Administrator" + users;
  // objectSid is maintained by the store, so a client replace is refused just as it is on Add.
  EXPECT_EQ(store_->Modify(admin, {{ModOp::kReplace, {"objectSid", {"x"}, {}}}}), kStatusUnwilling);
  // Replacing the naming attribute would rename the object, and Modify refuses it.
  EXPECT_EQ(store_->Modify(admin, {{ModOp::kReplace, {"cn", {"Other"}, {}}}}), kStatusUnwilling);
  // Deleting an attribute the object lacks is an error, not a no-op.
  EXPECT_EQ(store_->Modify(admin, {{ModOp::kDelete, {"info", {}, {}}}}), kStatusNoAttributeOrValue);
  // An empty modification list still reports a missing object.
  EXPECT_EQ(store_->Modify("CN=Nobody" + users, {}), kStatusNoSuchObject);
  // CN=Users has children, so deleting it is refused with kStatusNotLeaf.
  EXPECT_EQ(store_->Delete("CN=Users,DC=corp,DC=example"), kStatusNotLeaf);
}

// Modify is one transaction: a bad value in a later modification rolls back the earlier ones too.
TEST_F(DirectoryStoreTest, AFailedChangeLeavesTheObjectAsItWas) {
  const std::string admin = "CN=Administrator,CN=Users,DC=corp,DC=example";
  const Entry before = Read(admin);
  // The first modification is fine, the second is not: neither is stored.
  EXPECT_EQ(store_->Modify(admin, {{ModOp::kReplace, {"displayName", {"Changed"}, {}}},
                                   {ModOp::kReplace, {"userAccountControl", {"bad"}, {}}}}),
            HresultFromWin32(ERROR_DS_INVALID_ATTRIBUTE_SYNTAX));
  const Entry after = Read(admin);
  EXPECT_EQ(after.attributes.size(), before.attributes.size());
  EXPECT_EQ(after.First("displayName"), nullptr);
  // An unchanged uSNChanged shows that nothing at all was written to the object.
  EXPECT_EQ(*after.First("uSNChanged"), *before.First("uSNChanged"));
}

// Import accepts system attributes that Add refuses with kStatusUnwilling, and stores them exactly
// as given.
TEST_F(DirectoryStoreTest, ImportKeepsIdentityTimestampsAndUnknownAttributes) {
  const std::string guid = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 16);
  // The length argument is needed because the value holds a zero byte, and a plain C-string
  // constructor would stop there.
  const std::string binary("\xff\x00\xfe", 3);
  Entry entry{"CN=Imported,CN=Users,DC=corp,DC=example",
              {{"objectClass", {"top", "person", "organizationalPerson", "user"}, {}},
               {"objectGUID", {guid}, {}},
               {"whenCreated", {"20200102030405.0Z"}, {}},
               {"uSNChanged", {"900000"}, {}},
               {"msDS-SomethingNew", {"kept"}, {}},
               {"msDS-BinaryThing", {binary}, {}}}};
  std::string error;
  ASSERT_EQ(store_->Import(entry, &error), S_OK) << error;
  // An unknown class of a real directory is learned along its chain.
  Entry odd{"CN=Odd,CN=System,DC=corp,DC=example",
            {{"objectClass", {"top", "container", "msDS-NewContainer"}, {}}}};
  ASSERT_EQ(store_->Import(odd, &error), S_OK) << error;

  // Reopened from the file: everything is still there.
  store_.reset();
  ASSERT_EQ(DirectoryStore::Open(file(), &store_), S_OK);
  const Entry back = Read(entry.dn);
  EXPECT_EQ(*back.First("objectGUID"), guid);
  EXPECT_EQ(*back.First("whenCreated"), "20200102030405.0Z");
  EXPECT_EQ(*back.First("msDS-SomethingNew"), "kept");
  EXPECT_EQ(*back.First("msDS-BinaryThing"), binary);
  // A learned attribute keeps its syntax across the reopen, and the lookup ignores the case of its
  // name.
  EXPECT_EQ(store_->DescribeAttribute("msds-binarything")->syntax, Syntax::kOctetString);
  EXPECT_GT(store_->HighestUsn(), 900000);  // later changes come after what was imported
  EXPECT_EQ(Read(odd.dn).Find("objectClass")->values.back(), "msDS-NewContainer");
  // The learned class can now be created by clients too.
  EXPECT_EQ(store_->Add({"CN=Odd2,CN=System,DC=corp,DC=example",
                         {{"objectClass", {"msDS-NewContainer"}, {}}}}),
            S_OK);

  // Importing a name that exists replaces the entry in place.
  Entry replacement{entry.dn, {{"objectClass", {"user"}, {}}, {"description", {"new"}, {}}}};
  // Replacement drops attributes the new entry lacks, so msDS-SomethingNew is gone afterwards.
  ASSERT_EQ(store_->Import(replacement, &error), S_OK) << error;
  const Entry replaced = Read(entry.dn);
  EXPECT_EQ(*replaced.First("description"), "new");
  EXPECT_EQ(replaced.First("msDS-SomethingNew"), nullptr);

  // A DN outside DC=corp,DC=example is refused with a message, not stored elsewhere.
  EXPECT_EQ(store_->Import({"CN=x,DC=other,DC=test", {{"objectClass", {"user"}, {}}}}, &error),
            kStatusNoSuchObject);
  EXPECT_NE(error.find("not in the domain"), std::string::npos);
  // Import still needs the parent to exist, just like Add.
  EXPECT_EQ(store_->Import({"CN=x,CN=Missing,DC=corp,DC=example", {{"objectClass", {"user"}, {}}}},
                           &error),
            kStatusNoSuchObject);
}

// Import converts text forms to the binary forms the store keeps: a GUID string, an S-1-... SID,
// and SDDL.
TEST_F(DirectoryStoreTest, ImportTakesTheTextFormsDirectoryToolsPrint) {
  // As a controller's own tools print them: GUID and SID as text, the descriptor as SDDL.
  const std::string domain_sid = store_->Identity().sid.ToString();
  Entry entry{"CN=Printed,CN=Users,DC=corp,DC=example",
              {{"objectClass", {"user"}, {}},
               {"objectGUID", {"6ad3c5c8-0a1b-4c2d-9e8f-0123456789ab"}, {}},
               {"objectSid", {domain_sid + "-4321"}, {}},
               {"nTSecurityDescriptor", {"O:DAG:DAD:(A;;RPWP;;;DA)(A;;RC;;;AU)"}, {}}}};
  std::string error;
  ASSERT_EQ(store_->Import(entry, &error), S_OK) << error;
  const Entry back = Read(entry.dn);
  // The expected bytes come from the braced, upper-case form, so the two spellings must give the
  // same 16 bytes.
  EXPECT_EQ(*back.First("objectGUID"),
            [] { const auto b = Guid::Parse("{6AD3C5C8-0A1B-4C2D-9E8F-0123456789AB}")->ToBytes();
                 return std::string(b.begin(), b.end()); }());
  const auto sid_bytes = sec::Sid::Parse(domain_sid + "-4321")->ToBytes();
  EXPECT_EQ(*back.First("objectSid"), std::string(sid_bytes.begin(), sid_bytes.end()));
  const std::string& sd = *back.First("nTSecurityDescriptor");
  sec::SecurityDescriptor parsed;
  ASSERT_EQ(sec::SecurityDescriptor::FromBinary(
                std::span(reinterpret_cast<const std::uint8_t*>(sd.data()), sd.size()), &parsed),
            S_OK);
  // Owner DA in the SDDL resolves against this domain, which is the domain SID plus RID 512.
  EXPECT_EQ(*parsed.owner, *store_->Identity().sid.WithRid(512));
  // New accounts continue after the imported relative identifier.
  ASSERT_EQ(AddUser("After"), S_OK);
  const std::string after = *Read("CN=After,CN=Users,DC=corp,DC=example").First("objectSid");
  // The imported RID 4321 raises the RID counter, so the next account gets 4322.
  EXPECT_EQ(sec::Sid::FromBytes(std::span(reinterpret_cast<const std::uint8_t*>(after.data()),
                                          after.size()))->Rid(),
            4322u);

  Entry bad{"CN=Bad,CN=Users,DC=corp,DC=example",
            {{"objectClass", {"user"}, {}}, {"objectSid", {"S-1-not-a-sid"}, {}}}};
  // A SID string that does not parse is a syntax error, not text stored as-is.
  EXPECT_EQ(store_->Import(bad, &error), HresultFromWin32(ERROR_DS_INVALID_ATTRIBUTE_SYNTAX));
}

// Thirty users, where description is "three" when i is divisible by 3 (0, 3, …, 27, ten of them)
// and "odd" otherwise.
TEST_F(DirectoryStoreTest, SearchesAgreeWithAndWithoutTheIndex) {
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(AddUser("u" + std::to_string(i), {{"description", {i % 3 ? "odd" : "three"}, {}}}),
              S_OK);
  auto count = [&](const char* text, Scope scope = Scope::kSubtree) {
    SearchRequest request;
    request.base = "DC=corp,DC=example";
    request.scope = scope;
    request.filter = *ParseFilter(text);
    std::vector<std::int64_t> ids;
    EXPECT_EQ(store_->Search(request, &ids), S_OK) << text;
    return ids.size();
  };
  // The same question through an index (equality, prefix) and through a full scan (NOT).
  EXPECT_EQ(count("(description=three)"), 10u);
  // cn=u* matches all 30 users; removing the 20 "odd" ones leaves 10.
  EXPECT_EQ(count("(&(objectClass=user)(cn=u*)(!(description=odd)))"), 10u);
  // u1* matches u1 and u10 through u19, which is 11.
  EXPECT_EQ(count("(cn=u1*)"), 11u);
  // The double NOT forces the scan path, and it must give the same 11 as the indexed prefix
  // search.
  EXPECT_EQ(count("(!(!(cn=u1*)))"), 11u);
  // Equality is exact, so cn=u1 does not also match u10 through u19.
  EXPECT_EQ(count("(|(cn=u1)(cn=u2))"), 2u);
  // Matching ignores case, so ADMINISTRATOR finds the Administrator account.
  EXPECT_EQ(count("(sAMAccountName=ADMINISTRATOR)"), 1u);
  // The filter gives the SID as text while the attribute is stored in binary; the match must
  // convert between the two.
  EXPECT_EQ(count("(objectSid=S-1-5-32-544)"), 1u);
  EXPECT_EQ(count("(objectClass=user)", Scope::kOneLevel), 0u);  // users are below CN=Users

  SearchRequest missing;
  missing.base = "CN=Nowhere,DC=corp,DC=example";
  missing.filter = *ParseFilter("(objectClass=*)");
  std::vector<std::int64_t> ids;
  // A missing base is an error, not an empty result.
  EXPECT_EQ(store_->Search(missing, &ids), kStatusNoSuchObject);
}

// These tests need no provisioned domain, so they work on bare files.
TEST(DirectoryStoreFileTest, CreateAndOpenRefuseBadInput) {
  nimba::test::TempDir dir;
  std::shared_ptr<DirectoryStore> store;
  std::string error;
  // "../etc" is not a DNS name, and a backslash is not allowed in the flat name.
  EXPECT_EQ(DirectoryStore::Create(dir.path() / "x.sqlite", "../etc", "X", &store, &error),
            E_INVALIDARG);
  EXPECT_EQ(DirectoryStore::Create(dir.path() / "x.sqlite", "corp.example", "BAD\\NAME", &store,
                                   &error),
            E_INVALIDARG);
  EXPECT_EQ(DirectoryStore::Open(dir.path() / "missing.sqlite", &store), kStatusServerDown);
  // A file that exists but is not a database is reported just like a missing one.
  dir.Write("garbage.sqlite", "this is not a database file at all, not even close to one....");
  EXPECT_EQ(DirectoryStore::Open(dir.path() / "garbage.sqlite", &store), kStatusServerDown);
  // Too few sub-authorities, a prefix other than S-1-5-21, too many sub-authorities, and a part
  // that is not a number.
  for (const char* sid : {"S-1-5-21-1-2", "S-1-5-32-1-2-3", "S-1-5-21-1-2-3-4", "S-1-5-21-1-2-x"})
    EXPECT_EQ(DirectoryStore::Create(dir.path() / "x.sqlite", "corp.example", "CORP", &store, &error, sid),
              E_INVALIDARG)
        << sid;
  // This succeeds on the same path, so none of the failed Create calls above left a file behind.
  ASSERT_EQ(DirectoryStore::Create(dir.path() / "x.sqlite", "corp.example", "CORP", &store), S_OK);
  EXPECT_EQ(DirectoryStore::Create(dir.path() / "x.sqlite", "corp.example", "CORP", &store),
            kStatusObjectExists);
}

// The given SID becomes the domain object's objectSid unchanged, down to the text form.
TEST(DirectoryStoreFileTest, AGivenDomainSidIsTheDomainsAndItsAccountsPrefix) {
  nimba::test::TempDir dir;
  std::shared_ptr<DirectoryStore> store;
  std::string error;
  constexpr const char* kSid = "S-1-5-21-3623811015-3361044348-30300820";
  ASSERT_EQ(DirectoryStore::Create(dir.path() / "x.sqlite", "corp.example", "CORP", &store, &error, kSid), S_OK)
      << error;
  Entry domain;
  // Asks only for objectSid, so projecting a single attribute is covered too.
  ASSERT_EQ(store->Read("DC=corp,DC=example", {"objectSid"}, &domain), S_OK);
  const std::string bytes = *domain.First("objectSid");
  const auto sid = sec::Sid::FromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(sid);
  EXPECT_EQ(sid->ToString(), kSid);
}

}  // namespace
}  // namespace plat::ads::store
