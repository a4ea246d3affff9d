// The directory client against the Samba domain controller: the backend-independent table of
// client cases, then the seeded domain read through the client compared with Samba's own tools.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/ads/ldap/ldap_status.h"
#include "platform/ads/testing/client_conformance.h"
#include "tests/integration/samba_dc.h"
#include "tools/nimba-dir/dir_commands.h"
#include "tools/nimba-dir/ldif.h"

namespace plat::ads::testing {
namespace {

// Gives the conformance cases this controller's server and domain names. The SambaHome member
// lives exactly as long as the domain object does.
class SambaDomain : public ConformanceDomain {
 public:
  std::string server() const override { return nimba::integration::kServer; }
  std::string dns_name() const override { return nimba::integration::kDomain; }
  std::string flat_name() const override { return nimba::integration::kFlat; }

 private:
  nimba::integration::SambaHome home_;
};

INSTANTIATE_TEST_SUITE_P(Samba, ClientConformance,
                         ::testing::Values(ConformanceBackend{"samba", []() -> std::unique_ptr<ConformanceDomain> {
                           // Without a Samba DC folder, the factory returns no domain instead of a
                           // SambaDomain.
                           if (nimba::integration::SambaDcFolder().empty()) return nullptr;
                           return std::make_unique<SambaDomain>();
                         }}));

}  // namespace
}  // namespace plat::ads::testing

namespace nimba::integration {
namespace {

using plat::ads::AceEntry;
using plat::ads::DirectoryObject;
using plat::ads::SearchColumn;
using plat::ads::SearchOptions;
using plat::ads::SearchResults;
using plat::ads::Value;

// Attribute values by lower-case attribute name, by the upper-cased DN: one directory listing.
using Listing = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// Turns LDIF text into a Listing that holds only the given attributes. Keys are the parsed DN's
// Key and the lower-cased attribute name, and values are sorted, so listings compare equal
// whatever order the server returned values in. An attribute that an entry lacks gets no key at
// all.
Listing FromLdif(const std::string& text, const std::vector<std::string>& attributes) {
  std::vector<dir::LdifRecord> records;
  std::string error;
  EXPECT_TRUE(dir::ParseLdif(text, &records, &error)) << error;
  Listing listing;
  for (const dir::LdifRecord& record : records) {
    // A DN that fails to parse is kept under the key of a default Dn rather than dropped.
    auto& entry = listing[plat::ads::Dn::Parse(record.entry.dn).value_or(plat::ads::Dn()).Key()];
    for (const std::string& name : attributes)
      if (const plat::ads::Attribute* attribute = record.entry.Find(name)) {
        std::vector<std::string> values = attribute->values;
        std::sort(values.begin(), values.end());
        entry[plat::ToLower(name)] = values;
      }
  }
  return listing;
}

// The same listing through the directory client's search.
Listing FromClient(const std::string& base, plat::ads::Scope scope, const std::u16string& filter,
                   const std::vector<std::string>& attributes) {
  std::shared_ptr<DirectoryObject> object;
  EXPECT_EQ(plat::ads::Bind(plat::Utf8ToUtf16(std::string("LDAP://") + kServer + "/" + base),
                            &object),
            S_OK);
  Listing listing;
  // A failed bind is recorded by the expectation above and yields an empty listing.
  if (!object) return listing;
  // distinguishedName is always requested first, because it supplies each row's key.
  std::vector<std::u16string> columns = {u"distinguishedName"};
  for (const std::string& name : attributes) columns.push_back(plat::Utf8ToUtf16(name));
  std::unique_ptr<SearchResults> results;
  SearchOptions options;
  options.scope = scope;
  options.page_size = 3;  // several pages even for small answers
  EXPECT_EQ(object->ExecuteSearch(filter, columns, options, &results), S_OK);
  if (!results) return listing;
  while (results->GetNextRow() == S_OK) {
    SearchColumn column;
    // A row without a distinguishedName is skipped.
    if (FAILED(results->GetColumn(u"distinguishedName", &column))) continue;
    auto& entry = listing[plat::ads::Dn::Parse(plat::Utf16ToUtf8(*column.values.front().String()))
                              ->Key()];
    for (const std::string& name : attributes) {
      // A column the row lacks adds no key, which matches how FromLdif treats absent attributes.
      if (FAILED(results->GetColumn(plat::Utf8ToUtf16(name), &column))) continue;
      std::vector<std::string> values;
      // Strings and 32-bit and 64-bit integers become text, the integers in decimal, to match the
      // LDIF side. Values of any other kind are left out.
      for (const Value& value : column.values) {
        if (const auto* text = value.String()) values.push_back(plat::Utf16ToUtf8(*text));
        else if (const auto* number = value.Int32()) values.push_back(std::to_string(*number));
        else if (const auto* large = value.Int64()) values.push_back(std::to_string(*large));
      }
      std::sort(values.begin(), values.end());
      entry[plat::ToLower(name)] = values;
    }
  }
  return listing;
}

std::string PoliciesDn() { return std::string("CN=Policies,CN=System,") + kDomainDn; }

class SeededDomain : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_SAMBA_DC(); home_.emplace(); }
  std::optional<SambaHome> home_;
};

TEST_F(SeededDomain, OusLinksAndOptionsAsSambaReportsThem) {
  const std::vector<std::string> attributes = {"name", "gPLink", "gPOptions", "description"};
  const Listing client = FromClient(kDomainDn, plat::ads::Scope::kSubtree,
                                    u"(objectClass=organizationalUnit)", attributes);
  const Listing samba = FromLdif(
      Ldbsearch(kDomainDn, "sub", "(objectClass=organizationalUnit)", attributes), attributes);
  // The whole listings must match, so a missing OU, an extra value or a different gPLink on either
  // side fails here.
  EXPECT_EQ(client, samba);
  // What the seed set: an enforced link, a disabled one, blocked inheritance.
  const auto sales = client.find("OU=SALES,DC=CORP,DC=EXAMPLE");
  ASSERT_NE(sales, client.end());
  const std::string guid = SeededGpos().at(0);
  ASSERT_EQ(sales->second.at("gplink").size(), 1u);
  // The seeded GPO's link on Sales must end in its Policies DN followed by ";2]", the same ending
  // the CLI test expects after --enforced.
  EXPECT_NE(sales->second.at("gplink")[0].find(guid + ",CN=Policies,CN=System," + kDomainDn + ";2]"),
            std::string::npos);
  // East's gPOptions must be exactly "1", the blocked inheritance that the seed set.
  EXPECT_EQ(client.at("OU=EAST,OU=SALES,DC=CORP,DC=EXAMPLE").at("gpoptions"),
            std::vector<std::string>{"1"});
}

TEST_F(SeededDomain, GposWithTheirSysvolFolders) {
  const std::vector<std::string> attributes = {"displayName", "gPCFileSysPath", "versionNumber",
                                               "flags", "cn"};
  // A one-level search below the Policies container, compared with ldbsearch's one-level answer
  // for the same filter.
  const Listing client = FromClient(PoliciesDn(), plat::ads::Scope::kOneLevel,
                                    u"(objectClass=groupPolicyContainer)", attributes);
  const Listing samba = FromLdif(
      Ldbsearch(PoliciesDn(), "one", "(objectClass=groupPolicyContainer)", attributes), attributes);
  EXPECT_EQ(client, samba);
  EXPECT_GE(client.size(), 4u);  // the two defaults and the two seeded

  // Each seeded GPO through a bind, with its folder in SYSVOL.
  for (const std::string& guid : SeededGpos()) {
    std::shared_ptr<DirectoryObject> gpo;
    ASSERT_EQ(plat::ads::Bind(plat::Utf8ToUtf16("LDAP://" + std::string(kServer) + "/CN=" + guid +
                                                "," + PoliciesDn()),
                              &gpo),
              S_OK)
        << guid;
    EXPECT_EQ(gpo->Class(), u"groupPolicyContainer");
    Value path;
    ASSERT_EQ(gpo->Get(u"gPCFileSysPath", &path), S_OK);
    EXPECT_NE(path.String()->find(plat::Utf8ToUtf16(guid)), std::u16string::npos);
    EXPECT_TRUE(std::filesystem::exists(SambaDcFolder() / "state" / "sysvol" / kDomain /
                                        "Policies" / guid / "GPT.INI"))
        << guid;
    std::unique_ptr<plat::ads::ChildEnumerator> children;
    ASSERT_EQ(gpo->Enumerate(&children), S_OK);
    std::vector<std::u16string> names;
    std::shared_ptr<DirectoryObject> child;
    while (children->Next(&child) == S_OK) names.push_back(child->Name());
    // Sorted because the enumerator's order is not part of the check.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"CN=Machine", u"CN=User"})) << guid;
  }
}

TEST_F(SeededDomain, UsersAndGroupsAsSambaReportsThem) {
  const std::vector<std::string> attributes = {"sAMAccountName", "member", "memberOf",
                                               "givenName", "sn", "groupType",
                                               "userAccountControl"};
  const std::u16string filter = u"(|(objectClass=user)(objectClass=group))";
  const Listing client = FromClient(kDomainDn, plat::ads::Scope::kSubtree, filter, attributes);
  const Listing samba =
      FromLdif(Ldbsearch(kDomainDn, "sub", "(|(objectClass=user)(objectClass=group))", attributes),
               attributes);
  EXPECT_EQ(client, samba);
  const auto& editors = client.at("CN=SALES EDITORS,OU=SALES,DC=CORP,DC=EXAMPLE");
  // member comes back as the stored DN text, so this comparison is case-sensitive, while the
  // Listing keys are upper-cased.
  EXPECT_EQ(editors.at("member"), std::vector<std::string>{"CN=Ann Berg,OU=Sales,DC=corp,DC=example"});
}

// Reads nTSecurityDescriptor and parses its binary form. When no descriptor value comes back, it
// returns an empty SecurityDescriptor, and only the Get expectation records the failure.
plat::sec::SecurityDescriptor ClientDescriptor(DirectoryObject& object) {
  Value value;
  EXPECT_EQ(object.Get(u"nTSecurityDescriptor", &value), S_OK);
  plat::sec::SecurityDescriptor sd;
  if (value.SecurityDescriptor()) {
    EXPECT_EQ(plat::sec::SecurityDescriptor::FromBinary(value.SecurityDescriptor()->bytes, &sd),
              S_OK);
  }
  return sd;
}

TEST_F(SeededDomain, GpoDescriptorReadsAsSambaHasItAndTakesAFilter) {
  const std::string dn = "CN=" + SeededGpos().at(1) + "," + PoliciesDn();
  const std::u16string path = plat::Utf8ToUtf16("LDAP://" + std::string(kServer) + "/" + dn);
  std::shared_ptr<DirectoryObject> gpo;
  ASSERT_EQ(plat::ads::Bind(path, &gpo), S_OK);
  plat::sec::SecurityDescriptor ours = ClientDescriptor(*gpo);
  EXPECT_FALSE(ours.sacl);  // read as owner, group and DACL: no privilege needed
  plat::sec::SecurityDescriptor theirs = SambaDescriptor(dn);
  EXPECT_EQ(ours.owner, theirs.owner);
  EXPECT_EQ(ours.group, theirs.group);
  ASSERT_TRUE(ours.dacl && theirs.dacl);
  EXPECT_EQ(ours.dacl->aces, theirs.dacl->aces);

  // A security filter for a group, written through the ACE view, as the console does.
  const AceEntry read{u"CORP\\Sales Editors", 0x20014, 0, 0, 0, u"", u""};
  const AceEntry apply{u"CORP\\Sales Editors", 0x100, 5, 0, 1,
                       u"{EDACFD8F-FFB3-11D1-B41D-00A0C968F939}", u""};
  // Both ACEs go into one view and are written back together through Store and then SetInfo.
  std::unique_ptr<plat::ads::SecurityDescriptorView> view;
  ASSERT_EQ(plat::ads::SecurityDescriptorView::Read(*gpo, &view), S_OK);
  ASSERT_EQ(view->AddAce(read), S_OK);
  ASSERT_EQ(view->AddAce(apply), S_OK);
  ASSERT_EQ(view->Store(*gpo), S_OK);
  ASSERT_EQ(gpo->SetInfo(), S_OK);

  // Binding again gives a fresh object, so the descriptor read next is what the server now holds
  // rather than what this process wrote.
  ASSERT_EQ(plat::ads::Bind(path, &gpo), S_OK);
  ours = ClientDescriptor(*gpo);
  theirs = SambaDescriptor(dn);
  ASSERT_TRUE(ours.dacl && theirs.dacl);
  EXPECT_EQ(ours.dacl->aces, theirs.dacl->aces);
  ASSERT_EQ(plat::ads::SecurityDescriptorView::Read(*gpo, &view), S_OK);
  const auto& dacl = view->Dacl();
  EXPECT_NE(std::find(dacl.begin(), dacl.end(), read), dacl.end());
  EXPECT_NE(std::find(dacl.begin(), dacl.end(), apply), dacl.end());

  // Takes both ACEs out again and saves, so later runs start from a DACL without them.
  ASSERT_EQ(view->RemoveAce(read), S_OK);
  ASSERT_EQ(view->RemoveAce(apply), S_OK);
  ASSERT_EQ(view->Store(*gpo), S_OK);
  ASSERT_EQ(gpo->SetInfo(), S_OK);
}

TEST_F(SeededDomain, AnAceWrittenAsInheritedIsNotKeptAsWritten) {
  // The server computes inherited ACEs from the parent itself: an ACE a client writes with
  // the inherited flag (0x10) does not come back as written (Samba keeps it without the flag).
  const std::string dn = "CN=" + SeededGpos().at(1) + "," + PoliciesDn();
  std::shared_ptr<DirectoryObject> gpo;
  ASSERT_EQ(plat::ads::Bind(plat::Utf8ToUtf16("LDAP://" + std::string(kServer) + "/" + dn), &gpo),
            S_OK);
  std::unique_ptr<plat::ads::SecurityDescriptorView> view;
  ASSERT_EQ(plat::ads::SecurityDescriptorView::Read(*gpo, &view), S_OK);
  AceEntry ace{u"CORP\\Sales Editors", 0x100, 5, 0x10, 1,
               u"{EDACFD8F-FFB3-11D1-B41D-00A0C968F939}", u""};
  ASSERT_EQ(view->AddAce(ace), S_OK);
  ASSERT_EQ(view->Store(*gpo), S_OK);
  ASSERT_EQ(gpo->SetInfo(), S_OK);
  // Binding again by the object's own path reads the DACL as the server stored it.
  ASSERT_EQ(plat::ads::Bind(gpo->AdsPath(), &gpo), S_OK);
  ASSERT_EQ(plat::ads::SecurityDescriptorView::Read(*gpo, &view), S_OK);
  // The ACE as written, with the inherited flag, must not be found.
  EXPECT_EQ(std::find(view->Dacl().begin(), view->Dacl().end(), ace), view->Dacl().end());
  // The server keeps the ACE without the flag, so removal names the flagless form, and saves only
  // when that form was found.
  ace.ace_flags = 0;
  if (SUCCEEDED(view->RemoveAce(ace))) {
    ASSERT_EQ(view->Store(*gpo), S_OK);
    ASSERT_EQ(gpo->SetInfo(), S_OK);
  }
}

TEST_F(SeededDomain, AttributesHandedOutInRangesComeBackWhole) {
  // Samba gives ranges when asked for them (a Windows controller also unasked, past 1,500
  // values); the backend follows them to the end.
  std::shared_ptr<plat::ads::Backend> backend;
  ASSERT_EQ(plat::ads::OpenBackend(kServer, &backend), S_OK);
  const std::string dn = "OU=Ranged-" + plat::Guid::New().ToString().substr(1, 8) + "," + kDomainDn;
  std::vector<std::string> urls;
  for (int i = 0; i < 1600; ++i) urls.push_back("http://example.org/" + std::to_string(i));
  ASSERT_EQ(backend->Add({dn, {{"objectClass", {"organizationalUnit"}, {}}, {"url", urls, {}}}}),
            S_OK);
  plat::ads::Entry entry;
  // Asking for range 0-99 makes Samba hand out ranges. The backend must still return all 1600
  // values, under the plain name url.
  ASSERT_EQ(backend->Read(dn, {"url;range=0-99"}, &entry), S_OK);
  ASSERT_EQ(entry.attributes.size(), 1u);
  EXPECT_EQ(entry.attributes[0].name, "url");
  std::vector<std::string> got = entry.attributes[0].values;
  // Both sides are sorted because value order is not part of the check.
  std::sort(got.begin(), got.end());
  std::sort(urls.begin(), urls.end());
  EXPECT_EQ(got, urls);
  // The OU is deleted only when every assertion above passed, since a failed ASSERT returns early.
  EXPECT_EQ(backend->Delete(dn), S_OK);
}

// nimba-dir against the controller, compared with ldbsearch for the same question.
std::string NimbaDir(const std::vector<std::string>& args, int* status) {
  std::ostringstream out, err;
  // Puts the command word first and the server option right after it. For example, {"show", dn}
  // becomes {"show", "--server", kServer, dn}. args must hold at least the command.
  std::vector<std::string> all = {"--server", kServer};
  all.insert(all.begin(), args.begin(), args.begin() + 1);
  all.insert(all.end(), args.begin() + 1, args.end());
  *status = dir::RunNimbaDir(all, out, err);
  EXPECT_EQ(*status, 0) << err.str();
  return out.str();
}

TEST_F(SeededDomain, NimbaDirSearchShowAndExportGiveWhatLdbsearchGives) {
  int status = 0;
  const std::vector<std::string> attributes = {"name", "gPLink", "objectClass", "description"};
  struct Case {
    std::string base, scope, filter;
  };
  const Case cases[] = {
      {kDomainDn, "sub", "(objectClass=organizationalUnit)"},
      {PoliciesDn(), "one", "(&(objectClass=groupPolicyContainer)(displayName=*e*))"},
      {std::string("OU=Sales,") + kDomainDn, "sub", "(|(objectClass=user)(cn=Sales*))"},
      {std::string("CN=Users,") + kDomainDn, "base", "(objectClass=*)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"search", "--scope", c.scope, c.base, c.filter};
    args.insert(args.end(), attributes.begin(), attributes.end());
    const Listing ours = FromLdif(NimbaDir(args, &status), attributes);
    const Listing theirs = FromLdif(Ldbsearch(c.base, c.scope, c.filter, attributes), attributes);
    EXPECT_EQ(ours, theirs) << c.base << " " << c.filter;
    // Each case must find something, so two empty listings cannot pass the comparison above.
    EXPECT_FALSE(ours.empty()) << c.filter;
  }
  const std::string sales = std::string("OU=Sales,") + kDomainDn;
  const std::vector<std::string> everything = {"name", "objectClass", "gPLink", "member",
                                               "sAMAccountName", "whenCreated"};
  // show is compared with a base search and export with a subtree search. Ldbsearch gets no
  // attribute list, and FromLdif keeps only the attributes in everything.
  EXPECT_EQ(FromLdif(NimbaDir({"show", sales}, &status), everything),
            FromLdif(Ldbsearch(sales, "base", "(objectClass=*)", {}), everything));
  EXPECT_EQ(FromLdif(NimbaDir({"export", sales}, &status), everything),
            FromLdif(Ldbsearch(sales, "sub", "(objectClass=*)", {}), everything));
}

// Every way of reaching the controller binds and reads the domain.
TEST(SambaAccess, KerberosStartTlsLdapsAndAnExplicitPlainBind) {
  REQUIRE_SAMBA_DC();
  for (const Access access :
       {Access::kKerberos, Access::kKerberosStartTls, Access::kSimpleStartTls, Access::kLdaps,
        Access::kSimplePlain}) {
    // Each access mode gets its own SambaHome, built for that mode and destroyed before the next
    // one.
    SambaHome home(access);
    std::shared_ptr<DirectoryObject> domain;
    ASSERT_EQ(plat::ads::Bind(plat::Utf8ToUtf16(std::string("LDAP://") + kServer), &domain), S_OK)
        << static_cast<int>(access) << ": " << plat::ads::ldap::LastErrorMessage();
    EXPECT_EQ(domain->Class(), u"domainDNS");
  }
}

TEST(SambaAccess, RefusedBindsSayWhyAndShowNoPassword) {
  REQUIRE_SAMBA_DC();
  test::TempDir dir;
  const std::string wrong = "Not-The-Password-7";
  const auto wrong_file = dir.Write("wrong.pw", wrong + "\n");
  chmod(wrong_file.c_str(), 0600);
  std::ifstream in(PasswordFile());
  std::string right;
  std::getline(in, right);
  // The right password, but in a file others can read: the expected refusal is access denied with
  // a chmod 600 hint, even though the password is correct.
  const auto open_file = dir.Write("open.pw", right + "\n");
  chmod(open_file.c_str(), 0644);
  struct Case {
    std::string file;
    HRESULT status;
    std::string says;
  };
  const Case cases[] = {
      {wrong_file.string(), HresultFromWin32(ERROR_LOGON_FAILURE), "Invalid credentials"},
      {open_file.string(), HresultFromWin32(ERROR_ACCESS_DENIED), "chmod 600"},
  };
  for (const Case& c : cases) {
    // A fresh home for each case, configured for a simple bind over StartTLS with that case's
    // password file.
    test::ScopedNimbaHome home;
    ConfigureController(Access::kSimpleStartTls, c.file);
    std::shared_ptr<DirectoryObject> domain;
    EXPECT_EQ(plat::ads::Bind(plat::Utf8ToUtf16(std::string("LDAP://") + kServer), &domain),
              c.status)
        << c.file;
    const std::string message = plat::ads::ldap::LastErrorMessage();
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    // The message must contain neither the wrong password nor the right one.
    EXPECT_EQ(message.find(wrong), std::string::npos) << message;
    EXPECT_EQ(message.find(right), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace nimba::integration
