// GPOs on the Samba domain controller through the system's own code: the GPO store and the link
// list of directory/, and the platform's Group Policy object, each workflow checked against what
// Samba itself holds (ldbsearch on its database, its SYSVOL folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "directory/ads_access.h"
#include "directory/gpo_catalog.h"
#include "directory/gpo_store.h"
#include "directory/link_list.h"
#include "platform/ads/bind.h"
#include "platform/base/guid.h"
#include "platform/base/text.h"
#include "platform/files/profile.h"
#include "platform/grouppolicy/gpo_directory.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "platform/registry/registry_values.h"
#include "tests/integration/samba_dc.h"

namespace nimba::integration {
namespace {

namespace fs = std::filesystem;
using GroupPolicyObject = plat::com::ComPtr<plat::gp::IGroupPolicyObject>;

const std::string kPoliciesDn = std::string("CN=Policies,CN=System,") + kDomainDn;
const std::string kDomainPath = std::string("LDAP://") + kServer + "/" + kDomainDn;

std::string PathOfDn(const std::string& dn) { return std::string("LDAP://") + kServer + "/" + dn; }
// The serverless path the Group Policy object hands out and links hold.
std::string LinkPathOf(const std::string& guid) { return "LDAP://CN=" + guid + "," + kPoliciesDn; }
std::string GpoDn(const std::string& guid) { return "CN=" + guid + "," + kPoliciesDn; }
fs::path GpoFolder(const std::string& guid) { return SambaSysvol() / kDomain / "Policies" / guid; }
std::string GptIni(const std::string& guid) {
  return std::string("\\\\") + kDomain + "\\sysvol\\" + kDomain + "\\Policies\\" + guid + "\\GPT.INI";
}

// "{GUID}" of a GPO path ("LDAP://DC1/CN={GUID},CN=Policies,...").
std::string GuidOfPath(const std::string& path) {
  const std::size_t open = path.find('{');
  const std::size_t close = path.find('}', open);
  return open == std::string::npos || close == std::string::npos ? ""
                                                                 : path.substr(open, close - open + 1);
}

// The one value of an attribute, or what there is instead.
std::string Single(const plat::ads::Entry& entry, const std::string& attribute) {
  const plat::ads::Attribute* found = entry.Find(attribute);
  if (!found) return "<none>";
  return found->values.size() == 1 ? found->values[0] : "<" + std::to_string(found->values.size()) + " values>";
}
std::string SambaValue(const std::string& dn, const std::string& attribute) {
  return Single(SambaEntry(dn, {attribute}), attribute);
}

// gPLink and gPOptions of the domain and of every OU as Samba holds them, by upper-case DN.
std::map<std::string, plat::ads::Entry> SambaContainers() {
  std::map<std::string, plat::ads::Entry> containers;
  for (plat::ads::Entry& entry : SambaSearch(kDomainDn, "sub",
                                             "(|(objectClass=domainDNS)(objectClass=organizationalUnit))",
                                             {"gPLink", "gPOptions"}))
    containers[plat::ToUpper(entry.dn)] = std::move(entry);
  return containers;
}

std::vector<std::string> UpperSorted(std::vector<std::string> texts) {
  for (std::string& text : texts) text = plat::ToUpper(text);
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::string Failure(const GroupPolicyObject& gpo) {
  std::u16string text;
  gpo->GetFailureText(&text);
  return plat::Utf16ToUtf8(text);
}

class SambaGpo : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_SAMBA_DC();
    home_.emplace();
    // The store creates the Group Policy object by class id.
    ASSERT_EQ(plat::gp::RegisterGroupPolicyClass(), S_OK);
    ASSERT_EQ(plat::ads::OpenBackend(kServer, &backend_), S_OK);
    ASSERT_EQ(backend_->Read(kDomainDn, {"gPLink"}, &domain_), S_OK);
  }
  // The domain's links as they were and no OU of ours, even after a failure: the programs that
  // follow read the seeded domain.
  void TearDown() override {
    if (!backend_) return;
    plat::ads::Entry now;
    const plat::ads::Attribute* links = domain_.Find("gPLink");
    if (links && SUCCEEDED(backend_->Read(kDomainDn, {"gPLink"}, &now)) &&
        (!now.Find("gPLink") || now.Find("gPLink")->values != links->values)) {
      EXPECT_EQ(backend_->Modify(kDomainDn, {{plat::ads::ModOp::kReplace, *links}}), S_OK);
    }
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) EXPECT_EQ(backend_->Delete(*it), S_OK) << *it;
  }

  // A new OU below `parent_dn`, deleted again at the end; returns its DN.
  std::string MakeOu(const std::string& name, const std::string& parent_dn) {
    const std::string dn = "OU=" + name + "," + parent_dn;
    EXPECT_EQ(backend_->Add({dn, {{"objectClass", {"organizationalUnit"}, {}}}}), S_OK) << dn;
    made_.push_back(dn);
    return dn;
  }
  static std::string UniqueName(const std::string& prefix) {
    return prefix + "-" + plat::Guid::New().ToString().substr(1, 8);
  }

  std::optional<SambaHome> home_;
  std::shared_ptr<plat::ads::Backend> backend_;
  plat::ads::Entry domain_;
  std::vector<std::string> made_;
};

// CreateGPO makes the GPO through the Group Policy object and links it; the link list is read
// for the tree and the page, reordered, and written back; the linking containers are found
// and unlinked; the Group Policy object deletes the GPO.
TEST_F(SambaGpo, CreateLinkReorderFindUnlinkAndDelete) {
  const std::string ou_dn = MakeOu(UniqueName("Gpo"), kDomainDn);
  const std::string inner_dn = MakeOu("Inner", ou_dn);
  const std::string ou = PathOfDn(ou_dn), inner = PathOfDn(inner_dn);
  const std::string domain_links = SambaValue(kDomainDn, "gPLink");
  const auto links_of = [](const std::map<std::string, plat::ads::Entry>& stored, const std::string& dn) {
    const auto found = stored.find(plat::ToUpper(dn));
    return found == stored.end() ? "<no " + dn + ">" : Single(found->second, "gPLink");
  };

  CGpoCatalog catalog;
  ASSERT_TRUE(catalog.Load(kServer));
  const std::size_t known = catalog.paths().size();
  EXPECT_GE(known, 4u);  // the two defaults and the two seeded
  std::string gpo_path;
  // A name beyond ASCII, as administrators name GPOs in their own language.
  const std::string name = "Int\u00e9gration Z\u00fcrich \u2013 Policy";
  ASSERT_EQ(CreateGPO(catalog, ou, plat::Utf8ToUtf16(name), &gpo_path), S_OK);
  const std::string guid = GuidOfPath(gpo_path);
  ASSERT_TRUE(plat::Guid::Parse(guid)) << gpo_path;
  EXPECT_EQ(gpo_path, PathOfDn(GpoDn(guid)));
  ASSERT_EQ(catalog.paths().size(), known + 1);
  EXPECT_TRUE(catalog.Lookup(gpo_path));

  // The GPO as Samba holds it: the object, its two containers, the descriptor of a new GPO,
  // the folder, and the link on the OU.
  const std::string dn = GpoDn(guid);
  const plat::ads::Entry stored_gpo = SambaEntry(dn, {"displayName", "gPCFileSysPath", "versionNumber", "flags"});
  EXPECT_EQ(Single(stored_gpo, "displayName"), name);
  EXPECT_EQ(Single(stored_gpo, "gPCFileSysPath"),
            std::string("\\\\") + kDomain + "\\sysvol\\" + kDomain + "\\Policies\\" + guid);
  EXPECT_EQ(Single(stored_gpo, "versionNumber"), "0");
  EXPECT_EQ(Single(stored_gpo, "flags"), "0");
  std::vector<std::string> children;
  for (const plat::ads::Entry& child : SambaSearch(dn, "one", "(objectClass=*)", {"cn"}))
    children.push_back(Single(child, "cn"));
  std::sort(children.begin(), children.end());
  EXPECT_EQ(children, (std::vector<std::string>{"Machine", "User"}));
  plat::ads::SecurityDescriptorBytes bytes;
  ASSERT_EQ(plat::gp::NewGpoSecurityDescriptor(kServer, &bytes), S_OK);
  plat::sec::SecurityDescriptor wanted;
  ASSERT_EQ(plat::sec::SecurityDescriptor::FromBinary(bytes.bytes, &wanted), S_OK);
  const plat::sec::SecurityDescriptor descriptor = SambaDescriptor(dn);
  EXPECT_EQ(descriptor.owner, wanted.owner);
  EXPECT_EQ(descriptor.group, wanted.group);
  ASSERT_TRUE(descriptor.dacl && wanted.dacl);
  EXPECT_EQ(descriptor.dacl->aces, wanted.dacl->aces);
  EXPECT_EQ(plat::files::ReadProfileString(GptIni(guid), "General", "Version", "<none>"), "0");
  EXPECT_EQ(plat::files::ReadProfileString(GptIni(guid), "General", "displayName", "<none>"), name);
  for (const char* sub : {"Machine", "User", "Adm"}) EXPECT_TRUE(fs::is_directory(GpoFolder(guid) / sub)) << sub;
  EXPECT_EQ(SambaValue(ou_dn, "gPLink"), "[" + LinkPathOf(guid) + ";0]");

  // Linked to the inner OU and the domain too; the OU also links a seeded GPO.
  const std::string other_guid = SeededGpos().at(0);  // Sales Desktop
  ASSERT_EQ(AppendLink(inner, LinkPathOf(guid)), S_OK);
  ASSERT_EQ(AppendLink(kDomainPath, LinkPathOf(guid)), S_OK);
  ASSERT_EQ(AppendLink(ou, LinkPathOf(other_guid)), S_OK);
  auto link_state = SambaContainers();
  EXPECT_EQ(links_of(link_state, kDomainDn), domain_links + "[" + LinkPathOf(guid) + ";0]");
  EXPECT_EQ(links_of(link_state, inner_dn), "[" + LinkPathOf(guid) + ";0]");

  // The tree shows the last entry first, with the catalog's paths and counters.
  std::vector<LinkedGpo> tree;
  ASSERT_EQ(ListLinksForTree(ou, catalog, &tree), S_OK);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(GuidOfPath(tree[0].path), other_guid);
  EXPECT_EQ(tree[1].path, gpo_path);
  EXPECT_EQ(tree[1].counter, catalog.Lookup(gpo_path));

  // The page reads the same order; written back reordered with options and Block Policy
  // Inheritance, it reads back as written.
  std::vector<LinkEntry> page;
  std::int32_t block = -1;
  ASSERT_EQ(ReadLinksForPage(ou, &page, &block), S_OK);
  EXPECT_EQ(block, 0);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].path, LinkPathOf(other_guid));
  EXPECT_EQ(page[0].displayName, "Sales Desktop");
  EXPECT_EQ(page[1].path, LinkPathOf(guid));
  EXPECT_EQ(page[1].displayName, name);
  std::vector<LinkEntry> reordered = {page[1], page[0]};
  reordered[0].option = link_option::kNoOverride;
  reordered[1].option = link_option::kBoth;
  ASSERT_EQ(WriteLinksFromPage(ou, reordered, 1), S_OK);
  const plat::ads::Entry written = SambaEntry(ou_dn, {"gPLink", "gPOptions"});
  EXPECT_EQ(Single(written, "gPLink"), "[" + LinkPathOf(other_guid) + ";3][" + LinkPathOf(guid) + ";2]");
  EXPECT_EQ(Single(written, "gPOptions"), "1");
  std::vector<LinkEntry> again;
  ASSERT_EQ(ReadLinksForPage(ou, &again, &block), S_OK);
  EXPECT_EQ(again, reordered);
  EXPECT_EQ(block, 1);
  tree.clear();
  ASSERT_EQ(ListLinksForTree(ou, catalog, &tree), S_OK);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].path, gpo_path);

  // The domain's page written back unchanged leaves its list as it was.
  const std::string domain_linked = links_of(link_state, kDomainDn);
  std::vector<LinkEntry> domain_page;
  ASSERT_EQ(ReadLinksForPage(kDomainPath, &domain_page, &block), S_OK);
  EXPECT_EQ(domain_page.size(), 2u);
  ASSERT_EQ(WriteLinksFromPage(kDomainPath, domain_page, block), S_OK);
  EXPECT_EQ(SambaValue(kDomainDn, "gPLink"), domain_linked);

  // Exactly the three containers that link the GPO, each unlinked in turn.
  AdsObject gpo;
  ASSERT_EQ(AdsBind(gpo_path, &gpo), S_OK);
  std::vector<std::string> containers;
  ASSERT_EQ(FindLinkingContainers(gpo, kServer, &containers), S_OK);
  EXPECT_EQ(UpperSorted(containers), UpperSorted({kDomainPath, ou, inner}));
  for (const std::string& container : containers) EXPECT_EQ(RemoveLink(LinkPathOf(guid), container), S_OK);
  link_state = SambaContainers();
  EXPECT_EQ(links_of(link_state, kDomainDn), domain_links);
  EXPECT_EQ(links_of(link_state, ou_dn), "[" + LinkPathOf(other_guid) + ";3]");
  EXPECT_EQ(links_of(link_state, inner_dn), " ");
  containers.clear();
  ASSERT_EQ(FindLinkingContainers(gpo, kServer, &containers), S_OK);
  EXPECT_TRUE(containers.empty());

  // Deleted through the Group Policy object: the object with its children, and the folder.
  GroupPolicyObject object;
  ASSERT_EQ(plat::gp::CreateGroupPolicyObject(&object), S_OK);
  ASSERT_EQ(object->OpenDSGPO(plat::Utf8ToUtf16(gpo_path), plat::gp::open_flags::kLoadRegistry), S_OK)
      << Failure(object);
  ASSERT_EQ(object->Delete(), S_OK) << Failure(object);
  for (const plat::ads::Entry& left : SambaSearch(kPoliciesDn, "sub", "(objectClass=*)", {"cn"}))
    EXPECT_EQ(left.dn.find(guid), std::string::npos) << left.dn;
  EXPECT_FALSE(fs::exists(GpoFolder(guid)));

  // A link left to the deleted GPO is not shown, and the page drops it when applied.
  ASSERT_EQ(AppendLink(ou, LinkPathOf(guid)), S_OK);
  tree.clear();
  ASSERT_EQ(ListLinksForTree(ou, catalog, &tree), S_OK);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(GuidOfPath(tree[0].path), other_guid);
  page.clear();
  ASSERT_EQ(ReadLinksForPage(ou, &page, &block), S_OK);
  ASSERT_EQ(page.size(), 1u);
  ASSERT_EQ(WriteLinksFromPage(ou, page, block), S_OK);
  EXPECT_EQ(SambaValue(ou_dn, "gPLink"), "[" + LinkPathOf(other_guid) + ";3]");
}

// Registry settings saved through the Group Policy object raise each half of the version in
// the directory and GPT.INI and record the extension; the store reads and raises the version.
TEST_F(SambaGpo, RegistrySettingsVersionsAndExtensions) {
  GroupPolicyObject gpo;
  ASSERT_EQ(plat::gp::CreateGroupPolicyObject(&gpo), S_OK);
  ASSERT_EQ(gpo->New(plat::Utf8ToUtf16(std::string("LDAP://") + kServer), u"Integration Settings",
                     plat::gp::open_flags::kLoadRegistry),
            S_OK)
      << Failure(gpo);
  char16_t name[64];
  ASSERT_EQ(gpo->GetName(name, 64), S_OK);
  const std::string guid = plat::Utf16ToUtf8(name);
  const std::string dn = GpoDn(guid);
  const std::string path = PathOfDn(dn);

  for (const auto& [section, value] : {std::pair{plat::gp::section::kMachine, 93u},
                                      std::pair{plat::gp::section::kUser, 7u}}) {
    plat::reg::HKEY root = nullptr, key = nullptr;
    ASSERT_EQ(gpo->GetRegistryKey(section, &root), S_OK);
    ASSERT_EQ(plat::reg::CreateKey(root, "Software\\Policies\\Nimba", "", 0, plat::reg::KEY_ALL_ACCESS,
                                   &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(plat::reg::SetDword(key, "Timeout", value), ERROR_SUCCESS);
    plat::reg::CloseKey(key);
    plat::reg::CloseKey(root);
    ASSERT_EQ(gpo->Save(section == plat::gp::section::kMachine, true, &plat::gp::kRegistryExtensionGuid,
                        &plat::gp::kRegistryExtensionGuid),
              S_OK)
        << Failure(gpo);
  }
  const std::string both = "[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}{35378EAC-683F-11D2-A89A-00C04FBBCFA2}]";
  const plat::ads::Entry saved =
      SambaEntry(dn, {"versionNumber", "gPCMachineExtensionNames", "gPCUserExtensionNames"});
  EXPECT_EQ(Single(saved, "versionNumber"), std::to_string(0x00010001));
  EXPECT_EQ(Single(saved, "gPCMachineExtensionNames"), both);
  EXPECT_EQ(Single(saved, "gPCUserExtensionNames"), both);
  EXPECT_EQ(plat::files::ReadProfileString(GptIni(guid), "General", "Version", "<none>"),
            std::to_string(0x00010001));
  for (const char* section : {"Machine", "User"})
    EXPECT_GT(fs::file_size(GpoFolder(guid) / section / "registry.pol"), 8u) << section;

  bool found = false;
  EXPECT_EQ(ReadVersion(path, GptIni(guid), &found), 0x00010001u);
  EXPECT_TRUE(found);
  AdsObject object;
  ASSERT_EQ(AdsBind(path, &object), S_OK);
  ASSERT_EQ(RaiseVersion(object, GptIni(guid), 0x00010001), S_OK);
  EXPECT_EQ(SambaValue(dn, "versionNumber"), std::to_string(0x00020002));
  EXPECT_EQ(plat::files::ReadProfileString(GptIni(guid), "General", "Version", "<none>"),
            std::to_string(0x00020002));
  EXPECT_EQ(ReadVersion(path, GptIni(guid), &found), 0x00020002u);
  // A user half past 0x7FFF makes the 32-bit value negative in the directory.
  ASSERT_EQ(RaiseVersion(object, GptIni(guid), 0x7FFF0001), S_OK);
  EXPECT_EQ(SambaValue(dn, "versionNumber"), std::to_string(static_cast<std::int32_t>(0x80000002)));
  EXPECT_EQ(ReadVersion(path, GptIni(guid), &found), 0x80000002u);

  // The settings come back when the GPO is opened again.
  GroupPolicyObject reopened;
  ASSERT_EQ(plat::gp::CreateGroupPolicyObject(&reopened), S_OK);
  ASSERT_EQ(reopened->OpenDSGPO(plat::Utf8ToUtf16(path), plat::gp::open_flags::kLoadRegistry), S_OK)
      << Failure(reopened);
  for (const auto& [section, value] : {std::pair{plat::gp::section::kMachine, 93u},
                                       std::pair{plat::gp::section::kUser, 7u}}) {
    plat::reg::HKEY root = nullptr, key = nullptr;
    ASSERT_EQ(reopened->GetRegistryKey(section, &root), S_OK);
    ASSERT_EQ(plat::reg::OpenKey(root, "Software\\Policies\\Nimba", plat::reg::KEY_READ, &key), ERROR_SUCCESS);
    std::uint32_t number = 0;
    EXPECT_EQ(plat::reg::GetDword(key, "Timeout", &number), ERROR_SUCCESS);
    EXPECT_EQ(number, value);
    plat::reg::CloseKey(key);
    plat::reg::CloseKey(root);
  }

  ASSERT_EQ(gpo->Delete(), S_OK) << Failure(gpo);
  EXPECT_TRUE(SambaValues(dn, "objectClass").empty());
  EXPECT_FALSE(fs::exists(GpoFolder(guid)));
}


// Samba's own tools on what the Group Policy object wrote over SMB: "gpo show" lists the new
// GPO with the version it saved; "gpo aclcheck" finds every GPO folder carrying the security
// derived from its GPO; and SYSVOL's check, after Samba's reset of the existing files, finds
// the Policies folder and every GPO folder as it expects them. (The check also wants every file
// to carry its GPO folder's ACL as the reset stamps it, where a file an SMB client creates takes
// the ACL the server derives from its folder's; Samba's own "gpo create" fails it the same way,
// so files below the new GPO's folder are the one difference allowed.)
TEST_F(SambaGpo, TheControllersOwnChecksAgreeWithWhatWasWrittenOverSmb) {
  int status = -1;
  const std::string reset = SambaTool({"ntacl", "sysvolreset"}, false, &status);
  ASSERT_EQ(status, 0) << reset;

  GroupPolicyObject gpo;
  ASSERT_EQ(plat::gp::CreateGroupPolicyObject(&gpo), S_OK);
  ASSERT_EQ(gpo->New(plat::Utf8ToUtf16(std::string("LDAP://") + kServer), u"Checked Over SMB",
                     plat::gp::open_flags::kLoadRegistry),
            S_OK)
      << Failure(gpo);
  char16_t name[64];
  ASSERT_EQ(gpo->GetName(name, 64), S_OK);
  const std::string guid = plat::Utf16ToUtf8(name);
  plat::reg::HKEY root = nullptr, key = nullptr;
  ASSERT_EQ(gpo->GetRegistryKey(plat::gp::section::kMachine, &root), S_OK);
  ASSERT_EQ(plat::reg::CreateKey(root, "Software\\Policies\\Nimba", "", 0, plat::reg::KEY_ALL_ACCESS,
                                 &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(plat::reg::SetDword(key, "Checked", 1), ERROR_SUCCESS);
  plat::reg::CloseKey(key);
  plat::reg::CloseKey(root);
  ASSERT_EQ(gpo->Save(true, true, &plat::gp::kRegistryExtensionGuid, &plat::gp::kRegistryExtensionGuid), S_OK)
      << Failure(gpo);

  const std::string shown = SambaTool({"gpo", "show", guid}, true, &status);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_NE(shown.find("display name : Checked Over SMB\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("version      : 1\n"), std::string::npos) << shown;

  const std::string acl = SambaTool({"gpo", "aclcheck"}, true, &status);
  EXPECT_EQ(status, 0) << acl;

  const std::string check = SambaTool({"ntacl", "sysvolcheck"}, false, &status);
  if (status != 0) {
    const std::string folder = GpoFolder(guid).string();
    EXPECT_TRUE(check.find("ACL on GPO file " + folder + "/") != std::string::npos ||
                check.find("ACL on GPO directory " + folder + "/") != std::string::npos)
        << check;
  }
  EXPECT_EQ(gpo->Delete(), S_OK) << Failure(gpo);
}

}  // namespace
}  // namespace nimba::integration
