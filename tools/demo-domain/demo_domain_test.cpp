/*
 * Tests that build the demo domain in a fresh state folder and read it back through the routes the
 * console and the extensions use: directory binds and searches, profile-file readers, the
 * registry.pol parser, the link-page reader and the security descriptor view. DemoDomainTest
 * creates the domain in SetUp, so every test starts from a new domain. DemoDomainRunsTest makes
 * its own folders to compare two runs and to check that a second run, or a folder with another
 * domain's DC1, is refused. The helpers turn directory values and files into comparable text:
 * TextOf for one attribute, DumpDirectory and DumpSysvol for whole snapshots.
 */
#include "tools/demo-domain/demo_domain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "directory/link_list.h"
#include "directory/policy_file.h"
#include "platform/ads/bind.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/security_view.h"
#include "platform/ads/store/create_domain.h"
#include "platform/base/text.h"
#include "platform/files/file_ops.h"
#include "platform/files/profile.h"
#include "platform/grouppolicy/gpo_permissions.h"
#include "platform/security/sddl.h"
#include "platform/security/security_descriptor.h"
#include "tests/support/temp_dir.h"
#include "tools/demo-domain/demo_directory.h"
#include "tools/demo-domain/demo_names.h"

namespace nimba::demo {
namespace {

using plat::Utf16ToUtf8;
using plat::Utf8ToUtf16;

// The container that holds the GPO objects; GpoDn names each GPO by its id GUID directly below it.
const std::string kPolicies = "CN=Policies,CN=System,DC=corp,DC=example";

std::string GpoDn(const DemoGpoName& gpo) { return "CN=" + gpo.id.ToString() + "," + kPolicies; }
// Every bind goes through the controller DC1 by name.
std::u16string PathOf(const std::string& dn) { return Utf8ToUtf16("LDAP://DC1/" + dn); }
// A GPO's folder, through the domain's share name.
std::string FolderOf(const DemoGpoName& gpo) {
  // Uses the domain's share name; the GPO test rewrites this prefix to reach the same folder
  // through the controller's share.
  return "\\\\corp.example\\sysvol\\corp.example\\Policies\\" + gpo.id.ToString();
}

std::shared_ptr<plat::ads::DirectoryObject> BindDn(const std::string& dn) {
  std::shared_ptr<plat::ads::DirectoryObject> object;
  // A failed bind is recorded but not fatal, so the result is null and callers must check it
  // before use.
  EXPECT_EQ(plat::ads::Bind(PathOf(dn), &object), S_OK) << dn;
  return object;
}

std::string TextOf(const std::string& dn, std::u16string_view name) {
  auto object = BindDn(dn);
  plat::ads::Value value;
  if (!object || FAILED(object->Get(name, &value))) return "<none>";
  if (value.String()) return Utf16ToUtf8(*value.String());
  // Integer attributes come back as decimal text, so versionNumber compares with std::to_string of
  // the expected number.
  if (value.Int32()) return std::to_string(*value.Int32());
  return "<other>";
}

// Writes each byte as two lowercase digits, high half first; for example byte 0x46 gives "46" and
// 0x0A gives "0a".
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Every entry of the domain as text, in the directory's order. What the directory makes up
// afresh for each new domain is left out (GUIDs and times; the checks on the demo's own fixed
// ones are elsewhere). SIDs stay: the domain's SID is fixed, and with it every account's.
std::string DumpDirectory() {
  std::shared_ptr<plat::ads::Backend> backend;
  if (FAILED(plat::ads::OpenBackend("DC1", &backend))) return "<no directory>";
  plat::ads::SearchRequest request;
  request.base = kDomainDn;
  request.scope = plat::ads::Scope::kSubtree;
  // The filter text is constant, so the parse result is dereferenced without a check.
  request.filter = *plat::ads::ParseFilter("(objectClass=*)");
  std::unique_ptr<plat::ads::SearchCursor> cursor;
  if (FAILED(backend->Search(request, &cursor))) return "<search failed>";
  std::vector<plat::ads::Entry> entries, page;
  // Pages of up to 256 entries are gathered until an empty page; a failing page silently ends the
  // loop with what was read so far.
  while (SUCCEEDED(cursor->NextPage(256, &page)) && !page.empty())
    entries.insert(entries.end(), page.begin(), page.end());

  std::string domain_sid;
  std::ostringstream out;
  for (const plat::ads::Entry& entry : entries) {
    out << "dn: " << entry.dn << "\n";
    for (const plat::ads::Attribute& attribute : entry.attributes) {
      // These values are made afresh for every new domain; skipping them is what lets the dumps of
      // two runs compare equal.
      if (plat::EqualsNoCase(attribute.name, "objectGUID") ||
          plat::EqualsNoCase(attribute.name, "whenCreated") ||
          plat::EqualsNoCase(attribute.name, "whenChanged"))
        continue;
      const auto info = backend->DescribeAttribute(attribute.name);
      // An attribute the schema does not describe is shown as its raw value, as a string would be.
      const auto syntax = info ? info->syntax : plat::ads::Syntax::kUnicodeString;
      for (const std::string& value : attribute.values) {
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
        std::string shown = value;
        if (syntax == plat::ads::Syntax::kSid) {
          const auto sid = plat::sec::Sid::FromBytes(bytes);
          shown = sid ? sid->ToString() : "<bad sid>";
          // The domain root's SID-valued attribute is remembered so the check below can confirm
          // that the domain SID is the fixed one.
          if (entry.dn == kDomainDn) domain_sid = shown;
        } else if (syntax == plat::ads::Syntax::kSecurityDescriptor) {
          plat::sec::SecurityDescriptor sd;
          if (FAILED(plat::sec::SecurityDescriptor::FromBinary(bytes, &sd)) ||
              FAILED(plat::sec::FormatSddl(sd, &shown)))
            shown = "<bad descriptor>";
        } else if (syntax == plat::ads::Syntax::kOctetString) {
          // Binary values become hex so the dump stays printable and comparable.
          shown = Hex(value);
        }
        out << attribute.name << ": " << shown << "\n";
      }
    }
  }
  // If the root carried no SID attribute, domain_sid stays empty and this check fails.
  EXPECT_EQ(domain_sid, kDomainSid);
  return out.str();
}

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened yields an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of the state folder's SYSVOL by its path below it, with its bytes.
std::map<std::string, std::string> DumpSysvol(const std::filesystem::path& home) {
  std::map<std::string, std::string> files;
  // Only regular files are kept, keyed by their path relative to home, so the keys start with
  // "sysvol" and match across two different temporary folders.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home / "sysvol")) {
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), home).string()] = Slurp(entry.path());
  }
  return files;
}

class DemoDomainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A failed creation stops the test at once; the rest of every DemoDomainTest test assumes a
    // complete domain.
    ASSERT_EQ(CreateDemoDomain(&error), S_OK) << error;
  }

  // Members are built before SetUp runs, so the domain is created in the folder this object
  // provides.
  nimba::test::ScopedNimbaHome home_;
};

TEST_F(DemoDomainTest, TheOrganizationIsInTheDirectory) {
  EXPECT_EQ(TextOf("OU=Europe,OU=Sales,OU=Headquarters,DC=corp,DC=example", u"description"),
            "Sales team for Europe");
  EXPECT_EQ(TextOf("CN=Claire Dubois,OU=Sales,OU=Headquarters,DC=corp,DC=example",
                   u"sAMAccountName"),
            "cdubois");
  EXPECT_EQ(TextOf("CN=PAR-WS-0199,CN=Computers,DC=corp,DC=example", u"sAMAccountName"),
            "PAR-WS-0199$");
  EXPECT_EQ(TextOf("CN=Backup Service,CN=Users,DC=corp,DC=example", u"sAMAccountName"),
            "svc-backup");

  // Members are collected into a set, so the check ignores the order the directory returns them
  // in.
  auto vpn = BindDn("CN=VPN Users,CN=Users,DC=corp,DC=example");
  std::vector<plat::ads::Value> members;
  ASSERT_TRUE(vpn);
  ASSERT_EQ(vpn->GetEx(u"member", &members), S_OK);
  std::set<std::string> names;
  for (const auto& m : members) names.insert(Utf16ToUtf8(*m.String()));
  // One member is a user whose name has non-ASCII letters, which must survive the UTF-8 to UTF-16
  // round trip.
  EXPECT_EQ(names, (std::set<std::string>{
                       "CN=Sales Staff,OU=Sales,OU=Headquarters,DC=corp,DC=example",
                       "CN=Branch Managers,OU=Branch Offices,DC=corp,DC=example",
                       "CN=H\u00e9l\u00e8ne Martin,OU=Finance,OU=Headquarters,DC=corp,DC=example"}));

  // The demo's own objects carry the GUID of their name, the same in every demo domain.
  const std::string ou = "OU=Headquarters,DC=corp,DC=example";
  plat::Guid guid;
  ASSERT_EQ(BindDn(ou)->GetGuid(&guid), S_OK);
  // The demo's objects get a GUID derived from their DN, unlike objects the directory makes
  // itself, which DumpDirectory skips.
  EXPECT_EQ(guid, DemoObjectGuid(ou));
  plat::ads::Value created;
  ASSERT_EQ(BindDn(ou)->Get(u"whenCreated", &created), S_OK);
  ASSERT_TRUE(created.UtcTime());
  // The creation time is the demo's fixed one, formatted as generalized time.
  EXPECT_EQ(plat::ads::FormatGeneralizedTime(*created.UtcTime()), kDemoCreationTime);
}

// Each GPO as a domain holds it: the directory object with its version, functionality,
// extension lists and options, and the same version in GPT.INI, reached by both share names.
TEST_F(DemoDomainTest, GposAreWholeInTheDirectoryAndInSysvol) {
  // User-only GPOs carry their count in the high 16 bits (3 << 16 is 196608), machine-only ones in
  // the low bits, and Branch Offices has both, (1 << 16) | 1, which is 65537.
  struct Case {
    DemoGpoName gpo;
    std::uint32_t version;
    const char* machine_extensions;
    const char* user_extensions;
    // Only Engineering Workstations has flags 1; its settings function is the only one that calls
    // SetOptions.
    int flags;
  } cases[] = {
      {kDefaultDomainPolicy, 1,
       "[{827D319E-6EAC-11D2-A4EA-00C04F79F83A}{803E14A0-B4FB-11D0-A0D0-00A0C90F574B}]", "<none>",
       0},
      {kSecurityBaseline, 2,
       "[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}{0F6B957D-509E-11D1-A7CC-0000F87571E3}]"
       "[{827D319E-6EAC-11D2-A4EA-00C04F79F83A}{803E14A0-B4FB-11D0-A0D0-00A0C90F574B}]",
       "<none>", 0},
      {kHeadquartersUsers, 3 << 16, "<none>",
       "[{25537BA6-77A8-11D2-9B6C-0000F8080861}{88E729D6-BDC1-11D1-BD2A-00C04FB9603F}]"
       "[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}{0F6B957E-509E-11D1-A7CC-0000F87571E3}]"
       "[{42B5FAAE-6536-11D2-AE5A-0000F87571E3}{40B66650-4972-11D1-A7CA-0000F87571E3}]",
       0},
      {kSalesBrowser, 2 << 16, "<none>",
       "[{A2E30F80-D7DE-11D2-BBDE-00C04F86AE3B}{FC715823-C5FB-11D1-9EEF-00A0C90347FF}]"
       "[{C6DC5466-785A-11D2-84D0-00C04FB169F7}{BACF5C8A-A3C7-11D1-A760-00C04FB9603F}]",
       0},
      {kEngineeringWorkstations, 2,
       "[{42B5FAAE-6536-11D2-AE5A-0000F87571E3}{40B6664F-4972-11D1-A7CA-0000F87571E3}]"
       "[{C6DC5466-785A-11D2-84D0-00C04FB169F7}{942A8E4F-A261-11D1-A760-00C04FB9603F}]",
       "<none>", 1},
      {kBranchOffices, (1 << 16) | 1,
       "[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}{0F6B957D-509E-11D1-A7CC-0000F87571E3}]",
       "[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}{0F6B957E-509E-11D1-A7CC-0000F87571E3}]", 0},
  };
  for (const Case& c : cases) {
    const std::string dn = GpoDn(c.gpo);
    SCOPED_TRACE(c.gpo.display_name);
    EXPECT_EQ(TextOf(dn, u"displayName"), c.gpo.display_name);
    EXPECT_EQ(TextOf(dn, u"gPCFileSysPath"), FolderOf(c.gpo));
    EXPECT_EQ(TextOf(dn, u"versionNumber"), std::to_string(c.version));
    // Every GPO in the table is expected to have functionality version 2.
    EXPECT_EQ(TextOf(dn, u"gPCFunctionalityVersion"), "2");
    EXPECT_EQ(TextOf(dn, u"gPCMachineExtensionNames"), c.machine_extensions);
    EXPECT_EQ(TextOf(dn, u"gPCUserExtensionNames"), c.user_extensions);
    EXPECT_EQ(TextOf(dn, u"flags"), std::to_string(c.flags));
    // Each GPO object has Machine and User child containers, even when one side has no settings.
    EXPECT_EQ(TextOf("CN=Machine," + dn, u"cn"), "Machine");
    EXPECT_EQ(TextOf("CN=User," + dn, u"cn"), "User");
    // Swaps the share prefix: "\\corp.example\sysvol\corp.example\Policies\{id}" becomes
    // "\\DC1.corp.example\sysvol\corp.example\Policies\{id}", so both share names are tried.
    const std::string through_controller =
        "\\\\DC1.corp.example\\sysvol" + FolderOf(c.gpo).substr(std::string("\\\\corp.example\\sysvol").size());
    // The GPT.INI version must equal the directory's versionNumber for the same GPO.
    EXPECT_EQ(plat::files::ReadProfileString(through_controller + "\\GPT.INI", "General", "Version"),
              std::to_string(c.version));
  }
}

// The settings files are where the extensions read them, in the form they read.
TEST_F(DemoDomainTest, SettingsFilesReadAsTheExtensionsReadThem) {
  const std::string baseline = FolderOf(kSecurityBaseline);
  // The path is spelled in other letter cases than the writer's constant; the test expects the
  // file to be found anyway.
  const std::string tmpl = baseline + "\\MACHINE\\Vovezedor\\Windows NT\\SecEdit\\GptTmpl.inf";
  std::string bytes;
  // ReadFile returns the raw bytes, so the encoding can be checked before any profile reader
  // decodes it.
  ASSERT_EQ(plat::files::ReadFile(tmpl, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE[\0", 4));  // UTF-16LE after its mark
  // The sections must appear in exactly this order, as written into the template.
  EXPECT_EQ(plat::files::ReadProfileSectionNames(tmpl),
            (std::vector<std::string>{"Unicode", "System Access", "Kerberos Policy", "Event Audit",
                                      "Application Log", "Security Log", "System Log",
                                      "Privilege Rights", "Registry Values", "Group Membership",
                                      "Service General Setting", "Registry Keys", "File Security",
                                      "Version"}));
  EXPECT_EQ(plat::files::ReadProfileString(tmpl, "System Access", "NewAdministratorName"),
            "CorpAdmin");
  // Only the first line of the section is checked.
  EXPECT_EQ(plat::files::ReadProfileSection(tmpl, "Service General Setting").at(0),
            "Alerter,4,\"\"");

  const std::string hq = FolderOf(kHeadquartersUsers);
  const std::string scripts = hq + "\\USER\\Scripts\\scripts.ini";
  // Script entries are keyed by an index prefix, "0CmdLine" and "0Parameters" being the first
  // script of each section.
  EXPECT_EQ(plat::files::ReadProfileString(scripts, "Logon", "0CmdLine"), "map-drives.cmd");
  EXPECT_EQ(plat::files::ReadProfileString(scripts, "Logoff", "0Parameters"), "/quiet");
  EXPECT_TRUE(plat::files::FileExists(hq + "\\USER\\Scripts\\Logon\\map-drives.cmd"));
  EXPECT_EQ(plat::files::ReadProfileSection(hq + "\\USER\\Documents & Settings\\fdeploy.ini",
                                            "My Documents"),
            (std::vector<std::string>{"s-1-1-0=\\\\FS01\\Home$\\%USERNAME%\\My Documents"}));
  EXPECT_TRUE(plat::files::FileExists(hq + "\\ADM\\corpdesk.adm"));

  const std::string engineering = FolderOf(kEngineeringWorkstations);
  EXPECT_EQ(plat::files::ReadProfileString(engineering + "\\MACHINE\\Scripts\\scripts.ini",
                                           "Shutdown", "0CmdLine"),
            "upload-build-logs.cmd");

  // As with the security template, the folder name here differs in case from the writer's
  // constant.
  const std::string ieak = FolderOf(kSalesBrowser) + "\\User\\VOVEZEDOR\\IEAK";
  EXPECT_EQ(plat::files::ReadProfileString(ieak + "\\install.ins", "URL", "Quick_Link_1_Name"),
            "Sales Dashboard");
  EXPECT_EQ(plat::files::ReadProfileSection(ieak + "\\BRANDING\\PROGRAMS\\programs.inf",
                                            "AddReg.Hklm")
                .at(0),
            "HKLM,\"Software\\Clients\\Mail\",,0,\"Corp Mail\"");
}

TEST_F(DemoDomainTest, ClassStoresHoldThePackages) {
  struct Case {
    DemoGpoName gpo;
    const char* section;
    // File entries keep their index prefix, "0:" for the first file and "1:" for the second.
    std::map<std::string, std::vector<std::string>> packages;  // name -> file list
  } cases[] = {
      {kEngineeringWorkstations, "CN=Machine",
       {{"Corp Build Tools 3.2", {"0:\\\\FS01\\Software$\\BuildTools\\CorpBuildTools.msi"}},
        {"Source Control Client 2.8",
         {"0:\\\\FS01\\Software$\\SourceControl\\scc-client.msi",
          "1:\\\\FS01\\Software$\\SourceControl\\corp-defaults.mst"}}}},
      {kSalesBrowser, "CN=User",
       {{"Corp CRM Client 5.1", {"0:\\\\FS01\\Software$\\CRM\\CorpCRMClient.msi"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gpo.display_name);
    auto section = BindDn(std::string(c.section) + "," + GpoDn(c.gpo));
    ASSERT_TRUE(section);
    std::shared_ptr<plat::ads::DirectoryObject> packages;
    // Reaches the class store through the section's classStore reference, at the relative path
    // CN=Packages,CN=Class Store.
    ASSERT_EQ(section->GetObject(u"classStore", u"CN=Packages,CN=Class Store", &packages), S_OK);
    std::unique_ptr<plat::ads::ChildEnumerator> children;
    ASSERT_EQ(packages->Enumerate(&children), S_OK);
    std::map<std::string, std::vector<std::string>> found;
    std::shared_ptr<plat::ads::DirectoryObject> child;
    // Enumeration stops at the first result other than S_OK, which also ends it on an error.
    while (children->Next(&child) == S_OK) {
      EXPECT_EQ(Utf16ToUtf8(child->Class()), "packageRegistration");
      plat::ads::Value name;
      std::vector<plat::ads::Value> files;
      ASSERT_EQ(child->Get(u"packageName", &name), S_OK);
      ASSERT_EQ(child->GetEx(u"msiFileList", &files), S_OK);
      // Files are grouped under their package name, so the map comparison checks names and file
      // order together.
      for (const auto& f : files) found[Utf16ToUtf8(*name.String())].push_back(Utf16ToUtf8(*f.String()));
    }
    // Map equality means no package is missing and none is extra.
    EXPECT_EQ(found, c.packages);
  }
}

// registry.pol read back by the console's own reader, delete markers included.
TEST_F(DemoDomainTest, RegistryPolicyReadsBackWithTheIntendedEntries) {
  // Turns each entry into "key|value|type|shown": type 4 shows its number, type 7 shows its data
  // as hex, and every other type shows its text.
  auto read = [](const std::string& file) {
    std::vector<std::string> lines;
    PolicyParseResult result;
    EXPECT_TRUE(ReadPolicyFile(file, [&](const PolicyEntry& e) {
      std::string shown = e.type == 4 ? std::to_string(e.number) : e.text;
      if (e.type == 7) shown = Hex(std::string(e.data.begin(), e.data.end()));
      lines.push_back(e.key + "|" + e.valueName + "|" + std::to_string(e.type) + "|" + shown);
    }, &result)) << file;
    // The parse must reach the end of the file, not merely stop without error.
    EXPECT_EQ(result.end, PolicyParseEnd::kComplete) << file;
    return lines;
  };
  const auto machine = read(FolderOf(kSecurityBaseline) + "\\Machine\\registry.pol");
  const std::string security = "Software\\Policies\\Corp Example\\Security";
  // "FS01.corp.example", "APP01.corp.example", then the list's closing NUL, in UTF-16LE.
  std::string multi;
  for (const std::string s : {"FS01.corp.example", "APP01.corp.example", ""}) {
    // Each character becomes its byte followed by a zero byte; for example 'F' becomes "4600". The
    // trailing "0000" ends each string, and the empty string adds the list's final one.
    for (const char c : s) multi += Hex(std::string{c, '\0'});
    multi += "0000";
  }
  // The full list must match in order, which is the order of the records in SecurityBaseline.
  EXPECT_EQ(machine,
            (std::vector<std::string>{
                "Software\\Policies\\Corp Example\\Security|LegalNoticeOwner|1|Corp Example IT Security",
                security + "|AuditLogFolder|2|%SystemRoot%\\Logs\\CorpAudit",
                security + "|ScreenLockTimeout|4|900",
                security + "|TrustedServers|7|" + multi,
                security + "|**del.AllowLegacyShares|1| ",
                security + "\\UsbAllowList|**delvals.|1| ",
                security + "\\UsbAllowList|1|1|USB\\VID_0781&PID_5583",
                security + "\\UsbAllowList|2|1|USB\\VID_0951&PID_1666",
                "Software\\Policies\\Vovezedor\\Windows\\Group Policy\\"
                "{35378EAC-683F-11D2-A89A-00C04FBBCFA2}|NoGPOListChanges|4|0",
            }));
  // The console classifies the two marker names written by DeleteValue and DeleteAllValues as
  // delete markers.
  EXPECT_TRUE(IsDeleteValueMarker("**del.AllowLegacyShares"));
  EXPECT_TRUE(IsDeleteAllValuesMarker("**delvals."));

  const auto user = read(FolderOf(kHeadquartersUsers) + "\\User\\registry.pol");
  const std::string desktop = "Software\\Policies\\Corp Example\\Desktop";
  // The user file is checked only for these entries being present, not for its full content or
  // order.
  for (const std::string& expected :
       {desktop + "|Wallpaper|2|%LOGONSERVER%\\NETLOGON\\Wallpaper\\corp-example.bmp",
        desktop + "|ScreenSaverTimeout|4|600", desktop + "|**del.ShowWelcomeTour|1| ",
        std::string("Software\\Policies\\Vovezedor\\Internet Explorer\\Control Panel|HomePage|4|1")})
    EXPECT_NE(std::find(user.begin(), user.end(), expected), user.end()) << expected;
  // Sections without registry settings have no file.
  EXPECT_FALSE(plat::files::FileExists(FolderOf(kHeadquartersUsers) + "\\Machine\\registry.pol"));
}

// Each link option once at least, one GPO in three places, Block Policy Inheritance, an empty
// list and a link to a GPO that is gone, as the console's link page reads them.
TEST_F(DemoDomainTest, LinksAndOptionsAreAsDocumented) {
  struct Case {
    const char* container;
    const char* links;  // first shown first: name and option
    int block;
  } cases[] = {
      {"", "Default Domain Policy:0,Corp Security Baseline:2", 0},
      {"OU=Domain Controllers,", "Default Domain Controllers Policy:0", 0},
      {"OU=Headquarters,", "Headquarters User Environment:0", 0},
      {"OU=Sales,OU=Headquarters,", "Sales Browser Settings:0", 0},
      {"OU=Europe,OU=Sales,OU=Headquarters,", "", 0},
      {"OU=Engineering,OU=Headquarters,", "Engineering Workstations:1", 0},
      {"OU=Finance,OU=Headquarters,", "", 0},
      {"OU=Branch Offices,", "Branch Office Policy:0", 1},
      {"OU=Lyon,OU=Branch Offices,", "", 0},
      {"OU=Osaka,OU=Branch Offices,", "Branch Office Policy:3", 0},
      {"OU=Servers,", "Corp Security Baseline:0", 0},
      {"OU=Workstations,", "Corp Security Baseline:0", 0},
  };
  for (const Case& c : cases) {
    const std::string dn = std::string(c.container) + kDomainDn;
    std::vector<LinkEntry> entries;
    // Starting at -1 makes a reader that never sets the value fail the comparison.
    std::int32_t block = -1;
    ASSERT_EQ(ReadLinksForPage("LDAP://DC1/" + dn, &entries, &block), S_OK) << dn;
    std::string shown;
    for (const LinkEntry& e : entries)
      shown += (shown.empty() ? "" : ",") + e.displayName + ":" + e.option;
    EXPECT_EQ(shown, c.links) << dn;
    EXPECT_EQ(block, c.block) << dn;
  }
  // Finance's gPLink is a single blank, which the table expects to read as an empty list.
  EXPECT_EQ(TextOf("OU=Finance,OU=Headquarters,DC=corp,DC=example", u"gPLink"), " ");
  // Lyon's link names a GPO that is gone.
  const std::string lyon = TextOf("OU=Lyon,OU=Branch Offices,DC=corp,DC=example", u"gPLink");
  // The table expects Lyon's page to list nothing, although its gPLink still names this id.
  EXPECT_NE(lyon.find(kDeletedPrinterGpo.ToString()), std::string::npos) << lyon;
  std::shared_ptr<plat::ads::DirectoryObject> gone;
  // The GPO object itself is absent, so binding it reports no such object.
  EXPECT_EQ(plat::ads::Bind(PathOf("CN=" + kDeletedPrinterGpo.ToString() + "," + kPolicies), &gone),
            HresultFromWin32(ERROR_DS_NO_SUCH_OBJECT));

  // Where a GPO is linked, as the delete flow finds the containers.
  auto linked = [](const DemoGpoName& gpo) {
    auto domain = BindDn(kDomainDn);
    std::unique_ptr<plat::ads::SearchResults> results;
    plat::ads::SearchOptions options;
    options.scope = plat::ads::Scope::kSubtree;
    EXPECT_EQ(domain->ExecuteSearch(
                  Utf8ToUtf16("(&(|(objectClass=organizationalUnit)(objectClass=domainDNS))(gPLink=*" +
                              gpo.id.ToString() + "*))"),
                  {u"distinguishedName"}, options, &results),
              S_OK);
    int count = 0;
    while (results && results->GetNextRow() == S_OK) ++count;
    return count;
  };
  // The Security Baseline is linked at the root, Servers and Workstations, as in the table above.
  EXPECT_EQ(linked(kSecurityBaseline), 3);
  // The kiosk GPO exists but is linked nowhere.
  EXPECT_EQ(linked(kKioskPilot), 0);
}

// Sales Browser Settings apply to the Sales Staff group only, through explicit ACEs of the GPO.
TEST_F(DemoDomainTest, SecurityFilteringGrantsApplyToTheGroupInsteadOfEveryone) {
  auto gpo = BindDn(GpoDn(kSalesBrowser));
  ASSERT_TRUE(gpo);
  std::unique_ptr<plat::ads::SecurityDescriptorView> view;
  ASSERT_EQ(plat::ads::SecurityDescriptorView::Read(*gpo, &view), S_OK);
  // Captures view by reference, so after view is replaced below, the same lambda reads the other
  // GPO's descriptor.
  auto allowed = [&](const char* trustee) {
    std::string out;
    for (const auto& p : plat::gp::PermissionsOf(view->Dacl(), Utf8ToUtf16(trustee)))
      if (p.allowed) out += std::string(out.empty() ? "" : ",") + p.name;
    return out;
  };
  EXPECT_EQ(allowed("CORP\\Sales Staff"), "Apply Group Policy");
  EXPECT_EQ(allowed("NT AUTHORITY\\Authenticated Users"), "Read");
  int filter_aces = 0;
  // Exactly two ACEs name the group, both with no ACE flags, each with one of the two masks
  // expected here.
  for (const plat::ads::AceEntry& ace : view->Dacl()) {
    if (ace.trustee != u"CORP\\Sales Staff") continue;
    ++filter_aces;
    EXPECT_EQ(ace.ace_flags, 0);
    EXPECT_TRUE(ace.access_mask == 0x20014 ||
                (ace.access_mask == 0x100 &&
                 ace.object_type == u"{EDACFD8F-FFB3-11D1-B41D-00A0C968F939}"))
        << ace.access_mask;
  }
  EXPECT_EQ(filter_aces, 2);
  // The other GPOs apply to every authenticated user.
  auto other = BindDn(GpoDn(kHeadquartersUsers));
  ASSERT_EQ(plat::ads::SecurityDescriptorView::Read(*other, &view), S_OK);
  // Without filtering, Authenticated Users hold both Read and Apply Group Policy.
  EXPECT_EQ(allowed("NT AUTHORITY\\Authenticated Users"), "Read,Apply Group Policy");
}

// Two fresh state folders get the same directory entries and the same SYSVOL files; a state
// folder that has corp.example, or a controller DC1 of another domain, is refused untouched.
TEST(DemoDomainRunsTest, TheSameOnEveryRunAndOnlyOnce) {
  std::string dumps[2];
  std::map<std::string, std::string> sysvols[2];
  // Each run gets its own fresh folder, which is removed when the iteration ends.
  for (int run = 0; run < 2; ++run) {
    nimba::test::ScopedNimbaHome home;
    std::string error;
    ASSERT_EQ(CreateDemoDomain(&error), S_OK) << error;
    dumps[run] = DumpDirectory();
    sysvols[run] = DumpSysvol(home.path());

    const std::string conf_before = Slurp(home.path() / "platform.conf");
    // The second call must be refused with ERROR_ALREADY_EXISTS and leave the directory, the
    // SYSVOL files and platform.conf unchanged.
    EXPECT_EQ(CreateDemoDomain(&error), HresultFromWin32(ERROR_ALREADY_EXISTS));
    EXPECT_NE(error.find("exists already"), std::string::npos) << error;
    EXPECT_EQ(DumpDirectory(), dumps[run]);
    EXPECT_EQ(DumpSysvol(home.path()), sysvols[run]);
    EXPECT_EQ(Slurp(home.path() / "platform.conf"), conf_before);
  }
  // The two runs match only because the dump leaves out the generated GUIDs and times, while the
  // domain SID is fixed.
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_EQ(sysvols[0], sysvols[1]);
  // Guards against both runs matching merely because they are nearly empty.
  EXPECT_GT(sysvols[0].size(), 20u);
  EXPECT_NE(dumps[0].find("dn: CN=Kenji Sato,OU=Osaka,OU=Branch Offices,DC=corp,DC=example"),
            std::string::npos);

  nimba::test::ScopedNimbaHome other;
  std::string error;
  // This folder has nothing of corp.example, so the existence check passes it. The refusal is
  // expected before any corp.example directory file or SYSVOL folder appears.
  ASSERT_EQ(plat::ads::store::CreateEmbeddedDomain("west.example", "WEST", "DC1", &error), S_OK);
  EXPECT_TRUE(FAILED(CreateDemoDomain(&error)));
  EXPECT_NE(error, "");
  EXPECT_FALSE(std::filesystem::exists(plat::ads::EmbeddedDirectoryFile("corp.example")));
  EXPECT_FALSE(std::filesystem::exists(other.path() / "sysvol" / "corp.example"));
}

}  // namespace
}  // namespace nimba::demo
