/*
 * Tests the Group Policy object end to end against the test domain that GpoTestDomain sets up.
 * They cover New (the directory object, its containers and descriptor, and the SYSVOL folder it
 * makes), Save (writing registry.pol and raising one half of the version), extension lists,
 * reopening, read-only opening and Delete. Several tests check that a failing call leaves the
 * directory and the folder as they were and fills in the failure text. Others check that links,
 * odd file names or a changed gPCFileSysPath never let a save, rename or delete reach past the
 * GPO's own folder.
 */
#include "platform/grouppolicy/group_policy_object.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "platform/ads/security_view.h"
#include "platform/com/activation.h"
#include "platform/files/file_ops.h"
#include "platform/files/profile.h"
#include "platform/grouppolicy/gpo_permissions.h"
#include "platform/grouppolicy/gpo_test_domain.h"
#include "platform/registry/registry_values.h"

namespace plat::gp {
namespace {

using testing::GpoTestDomain;
using testing::kDomainDn;

// The registry extension GUID written out as text, used to build the expected extension lists.
constexpr const char* kRegistryExtensionText = "{35378EAC-683F-11D2-A89A-00C04FBBCFA2}";

// Closes a registry handle at the end of a test.
struct Key {
  // Stays null when a call does not fill it, so the destructor then closes nothing.
  reg::HKEY handle = nullptr;
  ~Key() {
    if (handle) reg::CloseKey(handle);
  }
};

// Adds two readers of what a GPO left in the directory and in SYSVOL, used to show that failed
// calls changed nothing.
class GroupPolicyObjectTest : public GpoTestDomain {
 protected:
  // The GPOs below CN=Policies, by relative name.
  std::vector<std::string> PoliciesChildren() {
    // Binds through DC1, the server named by the tests' other paths.
    auto policies = BindPath(Utf8ToUtf16(std::string("LDAP://DC1/CN=Policies,CN=System,") + kDomainDn));
    std::vector<std::string> names;
    std::unique_ptr<ads::ChildEnumerator> children;
    // An unreadable container gives one sentinel name rather than an empty list, so a comparison
    // with an earlier listing fails instead of matching by chance.
    if (!policies || FAILED(policies->Enumerate(&children))) return {"<unreadable>"};
    std::shared_ptr<ads::DirectoryObject> child;
    while (children->Next(&child) == S_OK) names.push_back(Utf16ToUtf8(child->Name()));
    return names;
  }

  std::string GptValue(const com::ComPtr<IGroupPolicyObject>& gpo, const char* key) {
    return files::ReadProfileString((FolderOf(gpo) / "GPT.INI").string(), "General", key, "<none>");
  }
};

TEST_F(GroupPolicyObjectTest, NewCreatesTheDirectoryObjectAndTheFolder) {
  // Flags 0, so the registry is not loaded; this test looks only at what New creates.
  auto gpo = NewGpo(u"Sales Policy", 0);
  const std::string name = NameOf(gpo);
  // The name is the new GUID in braces, so it must parse as a GUID.
  ASSERT_TRUE(Guid::Parse(name)) << name;
  // GetPath gives the serverless form, even though the GPO was created through a server.
  EXPECT_EQ(Utf16ToUtf8(PathOf(gpo)),
            "LDAP://CN=" + name + ",CN=Policies,CN=System," + kDomainDn);

  auto object = BindPath(ControllerPathOf(gpo));
  ASSERT_TRUE(object);
  EXPECT_EQ(Utf16ToUtf8(object->Class()), "groupPolicyContainer");
  EXPECT_EQ(TextOf(*object, u"displayName"), "Sales Policy");
  // gPCFileSysPath is the domain's SYSVOL share, then Policies, then the GPO's name.
  const std::string folder = "\\\\corp.example\\sysvol\\corp.example\\Policies\\" + name;
  EXPECT_EQ(TextOf(*object, u"gPCFileSysPath"), folder);
  // Version 0: neither section has been saved yet.
  EXPECT_EQ(NumberOf(*object, u"versionNumber"), 0);
  EXPECT_EQ(NumberOf(*object, u"flags"), 0);
  EXPECT_EQ(NumberOf(*object, u"gPCFunctionalityVersion"), 2);
  // Both section containers sit directly below the GPO as plain container objects.
  for (const char* child : {"CN=User,", "CN=Machine,"}) {
    auto container = BindPath(Utf8ToUtf16("LDAP://DC1/" + std::string(child) + "CN=" + name +
                                          ",CN=Policies,CN=System," + kDomainDn));
    ASSERT_TRUE(container) << child;
    EXPECT_EQ(Utf16ToUtf8(container->Class()), "container");
  }

  // The section folders and Adm exist right after New, before any save.
  EXPECT_TRUE(std::filesystem::is_directory(FolderOf(gpo) / "Machine"));
  EXPECT_TRUE(std::filesystem::is_directory(FolderOf(gpo) / "User"));
  EXPECT_TRUE(std::filesystem::is_directory(FolderOf(gpo) / "Adm"));
  // GPT.INI starts at Version 0, matching versionNumber, and carries the display name too.
  EXPECT_EQ(GptValue(gpo, "Version"), "0");
  EXPECT_EQ(GptValue(gpo, "displayName"), "Sales Policy");

  char16_t text[1024];
  // Root maps to the GPO's own folder and object, and each section to its subfolder and its
  // CN=User or CN=Machine container; every DS path is serverless.
  struct Section {
    std::uint32_t section;
    std::string file_sys_path;
    std::string ds_path;
  } sections[] = {
      {section::kRoot, folder, "LDAP://CN=" + name + ",CN=Policies,CN=System," + kDomainDn},
      {section::kUser, folder + "\\User",
       "LDAP://CN=User,CN=" + name + ",CN=Policies,CN=System," + kDomainDn},
      {section::kMachine, folder + "\\Machine",
       "LDAP://CN=Machine,CN=" + name + ",CN=Policies,CN=System," + kDomainDn},
  };
  for (const Section& s : sections) {
    ASSERT_EQ(gpo->GetFileSysPath(s.section, text, 1024), S_OK);
    EXPECT_EQ(Utf16ToUtf8(text), s.file_sys_path);
    ASSERT_EQ(gpo->GetDSPath(s.section, text, 1024), S_OK);
    EXPECT_EQ(Utf16ToUtf8(text), s.ds_path);
  }
  ASSERT_EQ(gpo->GetDisplayName(text, 1024), S_OK);
  EXPECT_EQ(Utf16ToUtf8(text), "Sales Policy");
}

// The descriptor of a new GPO: administrators and the system in full control, every
// authenticated user reads it and has it applied, the controllers read it.
TEST_F(GroupPolicyObjectTest, NewGivesTheDescriptorOfANewGpo) {
  auto gpo = NewGpo(u"Secured", 0);
  auto object = BindPath(ControllerPathOf(gpo));
  std::unique_ptr<ads::SecurityDescriptorView> view;
  ASSERT_EQ(ads::SecurityDescriptorView::Read(*object, &view), S_OK);
  ASSERT_TRUE(view->descriptor().owner);
  EXPECT_EQ(view->descriptor().owner->Rid(), 512u);  // Domain Admins

  // Joins with commas the allowed permission names of every trustee whose name contains
  // trustee_part, in the order PermissionsOf lists them; empty when none is allowed.
  auto allowed = [&](const char* trustee_part) {
    std::string out;
    for (const auto& trustee : TrusteesOf(view->Dacl())) {
      if (Utf16ToUtf8(trustee).find(trustee_part) == std::string::npos) continue;
      for (const PermissionState& p : PermissionsOf(view->Dacl(), trustee))
        if (p.allowed) out += std::string(out.empty() ? "" : ",") + p.name;
    }
    return out;
  };
  const std::string full =
      "Full Control,Read,Write,Create All Child Objects,Delete All Child Objects";
  EXPECT_EQ(allowed("Domain Admins"), full);
  EXPECT_EQ(allowed("Enterprise Admins"), full);
  EXPECT_EQ(allowed("SYSTEM"), full);
  // Of the trustees checked, only Authenticated Users are given Apply Group Policy.
  EXPECT_EQ(allowed("Authenticated Users"), "Read,Apply Group Policy");
  EXPECT_EQ(allowed("ENTERPRISE DOMAIN CONTROLLERS"), "Read");
  EXPECT_EQ(allowed("CREATOR OWNER"), "");  // only what it creates
}

// A GPO whose GUID is fixed, as a domain's Default Domain Policy: made under that GUID; a
// second GPO of the same GUID is refused and what is there stays as it was, whether that is a
// whole GPO or only a folder left behind.
TEST_F(GroupPolicyObjectTest, NewUnderAGivenGuid) {
  // A fixed GUID handed to the factory, so that New uses it instead of making a fresh one.
  constexpr Guid kDefault = MakeGuid("{31B2F340-016D-11D2-945F-00C04FB984F9}");
  com::ComPtr<IGroupPolicyObject> gpo;
  ASSERT_EQ(CreateGroupPolicyObjectWithGuid(kDefault, &gpo), S_OK);
  ASSERT_EQ(gpo->New(testing::kDomainPath, u"Default Domain Policy", 0), S_OK) << Failure(gpo);
  EXPECT_EQ(NameOf(gpo), kDefault.ToString());
  EXPECT_EQ(GptValue(gpo, "displayName"), "Default Domain Policy");

  // A second object under the same GUID must fail New while the first GPO exists, say why, and
  // leave the first display name in the directory and in GPT.INI.
  com::ComPtr<IGroupPolicyObject> again;
  ASSERT_EQ(CreateGroupPolicyObjectWithGuid(kDefault, &again), S_OK);
  EXPECT_TRUE(FAILED(again->New(testing::kDomainPath, u"Impostor", 0)));
  EXPECT_NE(Failure(again), "");
  EXPECT_EQ(TextOf(*BindPath(ControllerPathOf(gpo)), u"displayName"), "Default Domain Policy");
  EXPECT_EQ(GptValue(gpo, "displayName"), "Default Domain Policy");

  // Only a folder with a GPT.INI and no directory object: New must still treat this GUID as taken.
  constexpr Guid kLeftOver = MakeGuid("{6AC1786C-016F-11D2-945F-00C04FB984F9}");
  const auto left_over = PoliciesFolder() / kLeftOver.ToString();
  std::filesystem::create_directories(left_over);
  std::ofstream(left_over / "GPT.INI") << "[General]\r\nVersion=7\r\n";
  // Snapshot of CN=Policies, so the test can show that the failed New leaves no directory object
  // behind.
  const auto before = PoliciesChildren();
  com::ComPtr<IGroupPolicyObject> over;
  ASSERT_EQ(CreateGroupPolicyObjectWithGuid(kLeftOver, &over), S_OK);
  EXPECT_EQ(over->New(testing::kDomainPath, u"Default Domain Controllers Policy", 0),
            HresultFromWin32(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(PoliciesChildren(), before);
  // The left-over GPT.INI keeps its bytes, Version=7 included.
  EXPECT_EQ(Slurp(left_over / "GPT.INI"), "[General]\r\nVersion=7\r\n");

  com::ComPtr<IGroupPolicyObject> null_id;
  // The factory itself refuses a null GUID, before any New is called.
  EXPECT_EQ(CreateGroupPolicyObjectWithGuid(Guid{}, &null_id), E_INVALIDARG);
}

TEST_F(GroupPolicyObjectTest, NewTakesBackTheDirectoryObjectWhenTheFolderCannotBeMade) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    HRESULT expected;
  } cases[] = {
      {"share not mapped",
       [] { files::SetPlatformConfigValue("Shares", "\\\\corp.example\\sysvol", std::nullopt); },
       HresultFromWin32(ERROR_BAD_NETPATH)},
      {"policies folder is a file",
       [this] {
         // Creates the domain folder but puts a file where the Policies folder would go, so the
         // GPO folder below it cannot be made.
         std::filesystem::create_directories(sysvol() / "corp.example");
         std::ofstream(PoliciesFolder()) << "not a folder";
       },
       HresultFromWin32(ERROR_ALREADY_EXISTS)},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty domain folder with the share mapped again, since the first
    // case unmaps it.
    std::filesystem::remove_all(sysvol() / "corp.example");
    files::SetPlatformConfigValue("Shares", "\\\\corp.example\\sysvol", "sysvol");
    // Taken after the reset and before arrange, so the comparison covers only what New does.
    const auto before = PoliciesChildren();
    c.arrange();
    com::ComPtr<IGroupPolicyObject> gpo;
    ASSERT_EQ(CreateGroupPolicyObject(&gpo), S_OK);
    // The code comes from the folder step, yet the directory must end up as it was before the
    // call.
    EXPECT_EQ(gpo->New(testing::kDomainPath, u"Doomed", 0), c.expected) << c.what;
    EXPECT_NE(Failure(gpo), "") << c.what;
    EXPECT_EQ(PoliciesChildren(), before) << c.what;
    char16_t path[1024];
    // The object is not left open on a half-made GPO, so GetPath is E_UNEXPECTED.
    EXPECT_EQ(gpo->GetPath(path, 1024), E_UNEXPECTED) << c.what;
  }
  // Nothing but the file the second case put there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sysvol() / "corp.example"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(GroupPolicyObjectTest, NewRefusesWhatItCannotUse) {
  // The cases are an empty name, a name with a line break before Version=99 (the shape of another
  // GPT.INI line), an LDAP path without a server, a path of another provider, and a server that
  // does not answer; each has its own code.
  struct Case {
    const char16_t* domain;
    const char16_t* name;
    HRESULT expected;
  } cases[] = {
      {testing::kDomainPath, u"", E_INVALIDARG},
      {testing::kDomainPath, u"Two\r\nVersion=99", E_INVALIDARG},
      {u"LDAP://", u"Name", E_ADS_BAD_PATHNAME},
      {u"WinNT://DC1", u"Name", E_ADS_BAD_PATHNAME},
      {u"LDAP://NOSUCHDC", u"Name", HresultFromWin32(ERROR_DS_SERVER_DOWN)},
  };
  // One snapshot for all cases: none of the refused calls may add a directory object.
  const auto before = PoliciesChildren();
  for (const Case& c : cases) {
    com::ComPtr<IGroupPolicyObject> gpo;
    ASSERT_EQ(CreateGroupPolicyObject(&gpo), S_OK);
    EXPECT_EQ(gpo->New(c.domain, c.name, 0), c.expected) << Utf16ToUtf8(c.domain);
    EXPECT_NE(Failure(gpo), "");
  }
  EXPECT_EQ(PoliciesChildren(), before);

  // Once New has made a GPO, a second New or an OpenDSGPO on the same object is E_UNEXPECTED, so
  // one object never stands for two GPOs.
  auto gpo = NewGpo(u"Once", 0);
  EXPECT_EQ(gpo->New(testing::kDomainPath, u"Twice", 0), E_UNEXPECTED);
  EXPECT_EQ(gpo->OpenDSGPO(PathOf(gpo), 0), E_UNEXPECTED);
}

// Registry settings written through the section's key come out of Save as a registry.pol that
// another implementation of the published format reads with the same entries.
class SavedPolicyTest : public GroupPolicyObjectTest {
 protected:
  // Dumps a registry.pol with the Python preg unpacker, one line per entry as key|value
  // name|type|data, where data is s: text, d: a number or b: bytes in hex. stderr is joined into
  // the same lines, so a parse error shows up in the mismatch rather than as an empty list.
  static std::vector<std::string> ReadWithIndependentReader(const std::filesystem::path& file) {
    nimba::test::TempDir scratch;
    const auto script = scratch.Write("dump.py", R"(import sys
sys.stdout.reconfigure(encoding="utf-8")
from samba.dcerpc import preg
from samba.ndr import ndr_unpack
policy = ndr_unpack(preg.file, open(sys.argv[1], "rb").read())
for e in policy.entries:
    d = e.data
    shown = ("s:" + d) if isinstance(d, str) else ("d:%d" % d) if isinstance(d, int) else ("b:" + bytes(d).hex())
    print("%s|%s|%d|%s" % (e.keyname, e.valuename, e.type, shown))
)");
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    // A pipe that cannot open yields one sentinel line, which fails the comparison.
    if (!pipe) return {"<cannot run python3>"};
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      lines.push_back(text);
    }
    ::pclose(pipe);
    return lines;
  }
};

TEST_F(SavedPolicyTest, SaveWritesThePublishedFormatAndRaisesTheSectionsVersion) {
  // No flags are passed; GetRegistryKey below still succeeds, which the header allows only when
  // the registry was loaded.
  auto gpo = NewGpo(u"Desktop Policy");
  {
    // Every handle opened in this block closes at its end, before Save, as the header's example
    // closes its key before saving.
    Key root;
    ASSERT_EQ(gpo->GetRegistryKey(section::kMachine, &root.handle), S_OK);
    Key key, sub;
    ASSERT_EQ(reg::CreateKey(root.handle, "Software\\Policies\\Nimba", "", 0, reg::KEY_ALL_ACCESS,
                             &key.handle, nullptr),
              ERROR_SUCCESS);
    // UTF-8 text with a non-ASCII character, which must come through the file unchanged.
    ASSERT_EQ(reg::SetString(key.handle, "Wallpaper", "caf\xc3\xa9.bmp"), ERROR_SUCCESS);
    ASSERT_EQ(reg::SetDword(key.handle, "Timeout", 93), ERROR_SUCCESS);
    const char expand[] = "%SystemRoot%\\x";
    ASSERT_EQ(reg::SetValue(key.handle, "Path", reg::REG_EXPAND_SZ, expand, sizeof expand),
              ERROR_SUCCESS);
    // sizeof multi is 5 with the literal's own NUL, so the value holds a, NUL, b, NUL, NUL; the
    // reader shows these as five two-byte units, 10 bytes.
    const char multi[] = "a\0b\0";
    ASSERT_EQ(reg::SetValue(key.handle, "Servers", reg::REG_MULTI_SZ, multi, sizeof multi),
              ERROR_SUCCESS);
    // Raw bytes of type 3, expected back byte for byte.
    const unsigned char blob[] = {0x5B, 0x00, 0x3B, 0x00, 0x5D};
    ASSERT_EQ(reg::SetValue(key.handle, "Blob", reg::REG_BINARY, blob, sizeof blob),
              ERROR_SUCCESS);
    // A value whose name starts with **del. is stored like any other, as a type 1 entry with its
    // text.
    ASSERT_EQ(reg::SetString(key.handle, "**del.Old", " "), ERROR_SUCCESS);
    // Values of a subkey become entries under the joined key path ending in \Sub.
    ASSERT_EQ(reg::CreateKey(key.handle, "Sub", "", 0, reg::KEY_ALL_ACCESS, &sub.handle, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(reg::SetDword(sub.handle, "Level", 2), ERROR_SUCCESS);
  }
  ASSERT_EQ(gpo->Save(true, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid), S_OK)
      << Failure(gpo);

  // The expected entries follow the order the values were set, with the subkey's entry after its
  // parent's; the type field is the numeric registry type.
  EXPECT_EQ(ReadWithIndependentReader(FolderOf(gpo) / "Machine" / "registry.pol"),
            (std::vector<std::string>{
                "Software\\Policies\\Nimba|Wallpaper|1|s:caf\xc3\xa9.bmp",
                "Software\\Policies\\Nimba|Timeout|4|d:93",
                "Software\\Policies\\Nimba|Path|2|s:%SystemRoot%\\x",
                "Software\\Policies\\Nimba|Servers|7|b:61000000620000000000",
                "Software\\Policies\\Nimba|Blob|3|b:5b003b005d",
                "Software\\Policies\\Nimba|**del.Old|1|s: ",
                "Software\\Policies\\Nimba\\Sub|Level|4|d:2",
            }));

  auto object = BindPath(ControllerPathOf(gpo));
  // Only the machine half moved, from 0 to 0x00000001, and GPT.INI holds the same number in
  // decimal.
  EXPECT_EQ(NumberOf(*object, u"versionNumber"), 0x00000001);
  EXPECT_EQ(GptValue(gpo, "Version"), "1");
  // One bracketed pair, extension then tool; both are the registry GUID here.
  const std::string registry_pair = std::string("[") + kRegistryExtensionText + kRegistryExtensionText + "]";
  EXPECT_EQ(TextOf(*object, u"gPCMachineExtensionNames"), registry_pair);
  EXPECT_EQ(TextOf(*object, u"gPCUserExtensionNames"), "<none>");

  // The user section: its own half of the version and its own list; an empty hive writes the
  // header alone.
  ASSERT_EQ(gpo->Save(false, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid), S_OK);
  // Two user saves take the user half from 0 to 2, giving 0x00020001, which GPT.INI writes as
  // 131073.
  ASSERT_EQ(gpo->Save(false, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid), S_OK);
  object = BindPath(ControllerPathOf(gpo));
  EXPECT_EQ(NumberOf(*object, u"versionNumber"), 0x00020001);
  EXPECT_EQ(GptValue(gpo, "Version"), std::to_string(0x00020001));
  // Saving the same pair twice leaves it listed once.
  EXPECT_EQ(TextOf(*object, u"gPCUserExtensionNames"), registry_pair);
  // The user hive was empty, so the file holds only the 8-byte header.
  EXPECT_EQ(Slurp(FolderOf(gpo) / "User" / "registry.pol"), std::string("PReg\x01\0\0\0", 8));
}

TEST_F(SavedPolicyTest, ReopeningLoadsWhatWasSaved) {
  auto gpo = NewGpo(u"Round Trip");
  {
    Key root, key;
    // The key path and the text hold non-ASCII UTF-8, and the text holds ; and ], the characters
    // that registry.pol uses to delimit an entry's fields.
    ASSERT_EQ(gpo->GetRegistryKey(section::kUser, &root.handle), S_OK);
    ASSERT_EQ(reg::CreateKey(root.handle, "Software\\Policies\\\xd0\xbb", "", 0,
                             reg::KEY_ALL_ACCESS, &key.handle, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(reg::SetString(key.handle, "Name", "\xd0\xbb;]"), ERROR_SUCCESS);
    ASSERT_EQ(reg::SetDword(key.handle, "Number", 59), ERROR_SUCCESS);
  }
  ASSERT_EQ(gpo->Save(false, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid), S_OK);

  // Opened through the server, yet its PathOf must still come out serverless.
  auto again = Open(ControllerPathOf(gpo));
  EXPECT_EQ(PathOf(again), PathOf(gpo));  // serverless, whichever way it was opened
  Key root, key;
  // The reopened GPO's user hive is filled from the registry.pol saved above.
  ASSERT_EQ(again->GetRegistryKey(section::kUser, &root.handle), S_OK);
  ASSERT_EQ(reg::OpenKey(root.handle, "Software\\Policies\\\xd0\xbb", reg::KEY_READ, &key.handle),
            ERROR_SUCCESS);
  std::string text;
  std::uint32_t number = 0;
  EXPECT_EQ(reg::GetString(key.handle, "Name", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "\xd0\xbb;]");
  EXPECT_EQ(reg::GetDword(key.handle, "Number", &number), ERROR_SUCCESS);
  EXPECT_EQ(number, 59u);
  Key machine;
  // A machine section that was never saved still gives a key.
  EXPECT_EQ(again->GetRegistryKey(section::kMachine, &machine.handle), S_OK);
  // Only the user and machine sections have hives, so the root section is E_INVALIDARG.
  EXPECT_EQ(again->GetRegistryKey(section::kRoot, &machine.handle), E_INVALIDARG);
}

// A section whose file cannot be read whole cannot be edited or saved, since saving would drop
// what could not be read; the GPO itself still opens, saves its other section and deletes.
TEST_F(SavedPolicyTest, ADamagedPolicyFileLocksItsSectionAndStaysAsItWas) {
  auto gpo = NewGpo(u"Damaged", 0);
  const auto file = FolderOf(gpo) / "Machine" / "registry.pol";
  // The 8-byte header followed by a few bytes that do not make a whole entry.
  const std::string damaged = std::string("PReg\x01\0\0\0[\0K\0", 12);
  std::ofstream(file, std::ios::binary) << damaged;

  // The open still succeeds; the damage shows only on the machine section.
  auto again = Open(ControllerPathOf(gpo), open_flags::kLoadRegistry);
  Key machine, user;
  EXPECT_EQ(again->GetRegistryKey(section::kMachine, &machine.handle),
            HresultFromWin32(ERROR_INVALID_DATA));
  // The failure text names the file.
  EXPECT_NE(Failure(again).find("registry.pol"), std::string::npos) << Failure(again);
  // Saving that section is refused with the same code; the file keeps its bytes and the version
  // stays 0.
  EXPECT_EQ(again->Save(true, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid),
            HresultFromWin32(ERROR_INVALID_DATA));
  EXPECT_EQ(Slurp(file), damaged);
  EXPECT_EQ(NumberOf(*BindPath(ControllerPathOf(gpo)), u"versionNumber"), 0);

  // The user section, whose file is sound, still opens and saves, and only the user half rises, to
  // 0x00010000.
  ASSERT_EQ(again->GetRegistryKey(section::kUser, &user.handle), S_OK);
  EXPECT_EQ(again->Save(false, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid), S_OK);
  EXPECT_EQ(NumberOf(*BindPath(ControllerPathOf(gpo)), u"versionNumber"), 0x00010000);

  // Opened without its registry, the GPO's version can still be raised; the file stays.
  auto plain = Open(ControllerPathOf(gpo), 0);
  // Without kLoadRegistry there is no hive, so GetRegistryKey is E_UNEXPECTED, yet Save still
  // raises the machine half and leaves the damaged file untouched.
  EXPECT_EQ(plain->GetRegistryKey(section::kMachine, &machine.handle), E_UNEXPECTED);
  ASSERT_EQ(plain->Save(true, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid), S_OK);
  EXPECT_EQ(Slurp(file), damaged);

  // Delete works through the object whose machine section is locked, and the file goes with the
  // folder.
  EXPECT_EQ(again->Delete(), S_OK) << Failure(again);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SavedPolicyTest, ExtensionListsKeepEverySectionsOwnEntries) {
  // Two further GUIDs used only as an extension and a tool, so the list holds more than one pair.
  constexpr Guid kScripts = MakeGuid("{42B5FAAE-6536-11D2-AE5A-0000F87571E3}");
  constexpr Guid kTool = MakeGuid("{40B6664F-4972-11D1-A7CA-0000F87571E3}");
  auto gpo = NewGpo(u"Extensions", 0);
  auto list = [&](std::u16string_view name) {
    return TextOf(*BindPath(ControllerPathOf(gpo)), name);
  };
  // Saving scripts, then registry, then scripts again keeps each pair once and orders pairs by
  // extension GUID, so the registry pair comes first.
  ASSERT_EQ(gpo->Save(true, true, &kScripts, &kTool), S_OK);
  ASSERT_EQ(gpo->Save(true, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid), S_OK);
  ASSERT_EQ(gpo->Save(true, true, &kScripts, &kTool), S_OK);
  EXPECT_EQ(list(u"gPCMachineExtensionNames"),
            "[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}{35378EAC-683F-11D2-A89A-00C04FBBCFA2}]"
            "[{42B5FAAE-6536-11D2-AE5A-0000F87571E3}{40B6664F-4972-11D1-A7CA-0000F87571E3}]");
  EXPECT_EQ(list(u"gPCUserExtensionNames"), "<none>");

  // Null GUIDs raise the version and leave the list as it was.
  ASSERT_EQ(gpo->Save(true, true, nullptr, nullptr), S_OK);  // version only
  // add false removes only the matching pair.
  ASSERT_EQ(gpo->Save(true, false, &kScripts, &kTool), S_OK);
  EXPECT_EQ(list(u"gPCMachineExtensionNames"),
            "[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}{35378EAC-683F-11D2-A89A-00C04FBBCFA2}]");
  ASSERT_EQ(gpo->Save(true, false, &kRegistryExtensionGuid, &kRegistryExtensionGuid), S_OK);
  EXPECT_EQ(list(u"gPCMachineExtensionNames"), "<none>");
  // Six machine saves, each raising the machine half by one: from 0 to 6, with the user half still
  // 0.
  EXPECT_EQ(NumberOf(*BindPath(ControllerPathOf(gpo)), u"versionNumber"), 6);
}

TEST_F(SavedPolicyTest, ADamagedExtensionListFailsTheSaveBeforeAnythingIsWritten) {
  auto gpo = NewGpo(u"Broken list");
  auto object = BindPath(ControllerPathOf(gpo));
  // Writes list text that does not parse straight into the directory.
  ASSERT_EQ(object->Put(u"gPCMachineExtensionNames", ads::Value(u"[{not a guid}]")), S_OK);
  ASSERT_EQ(object->SetInfo(), S_OK);

  // Save reads the list before writing anything, fails with ERROR_INVALID_DATA and names the
  // attribute.
  EXPECT_EQ(gpo->Save(true, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid),
            HresultFromWin32(ERROR_INVALID_DATA));
  EXPECT_NE(Failure(gpo).find("gPCMachineExtensionNames"), std::string::npos);
  object = BindPath(ControllerPathOf(gpo));
  // Nothing moved: version 0, the bad list as written, no registry.pol, and GPT.INI still at 0.
  EXPECT_EQ(NumberOf(*object, u"versionNumber"), 0);
  EXPECT_EQ(TextOf(*object, u"gPCMachineExtensionNames"), "[{not a guid}]");
  EXPECT_FALSE(std::filesystem::exists(FolderOf(gpo) / "Machine" / "registry.pol"));
  EXPECT_EQ(GptValue(gpo, "Version"), "0");
}

TEST_F(SavedPolicyTest, ReadOnlyRefusesEveryChange) {
  auto created = NewGpo(u"Read only", 0);
  // Opened with both the registry and kReadOnly.
  auto gpo = Open(PathOf(created), open_flags::kLoadRegistry | open_flags::kReadOnly);
  EXPECT_EQ(gpo->Save(true, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid),
            E_ACCESSDENIED);
  EXPECT_EQ(gpo->SetDisplayName(u"Renamed"), E_ACCESSDENIED);
  EXPECT_EQ(gpo->SetOptions(options::kDisableUser, options::kAll), E_ACCESSDENIED);
  EXPECT_EQ(gpo->Delete(), E_ACCESSDENIED);
  Key root;
  // The hive still opens, but a write through it is ERROR_ACCESS_DENIED.
  ASSERT_EQ(gpo->GetRegistryKey(section::kUser, &root.handle), S_OK);
  EXPECT_EQ(reg::SetDword(root.handle, "x", 1), ERROR_ACCESS_DENIED);
  // The refused Delete left the folder, and no refused save raised the version.
  EXPECT_TRUE(std::filesystem::exists(FolderOf(created)));
  EXPECT_EQ(NumberOf(*BindPath(ControllerPathOf(created)), u"versionNumber"), 0);
}

TEST_F(GroupPolicyObjectTest, DeleteRemovesTheWholeSubtreeAndTheFolder) {
  auto gpo = NewGpo(u"Short lived");
  const std::u16string path = ControllerPathOf(gpo);
  const std::string name = NameOf(gpo);
  const auto folder = FolderOf(gpo);
  // An extension's object below the Machine container goes with the GPO.
  auto machine = BindPath(Utf8ToUtf16("LDAP://DC1/CN=Machine,CN=" + name +
                                      ",CN=Policies,CN=System," + kDomainDn));
  // A child object below the Machine container, which Delete must take with the subtree.
  std::shared_ptr<ads::DirectoryObject> extension;
  ASSERT_EQ(machine->Create(u"container", u"CN=Class Store", &extension), S_OK);
  ASSERT_EQ(extension->SetInfo(), S_OK);
  // A file beyond the ones New made, which Delete must take with the folder.
  std::ofstream(folder / "Machine" / "scripts.ini") << "[Startup]\r\n";

  const auto before = PoliciesChildren();
  ASSERT_EQ(gpo->Delete(), S_OK) << Failure(gpo);
  std::shared_ptr<ads::DirectoryObject> gone;
  EXPECT_EQ(ads::Bind(path, &gone), HresultFromWin32(ERROR_DS_NO_SUCH_OBJECT));
  // Exactly one entry fewer below CN=Policies: this GPO's object and nothing else.
  EXPECT_EQ(PoliciesChildren().size(), before.size() - 1);
  EXPECT_FALSE(std::filesystem::exists(folder));
  // The Policies folder itself stays.
  EXPECT_TRUE(std::filesystem::is_directory(PoliciesFolder()));
  char16_t text[1024];
  // After Delete the object is closed, so GetPath is E_UNEXPECTED.
  EXPECT_EQ(gpo->GetPath(text, 1024), E_UNEXPECTED);
}

// A folder that cannot go whole keeps the GPO whole: nothing is deleted.
TEST_F(GroupPolicyObjectTest, DeleteWithAReadOnlyFileDeletesNothing) {
  auto gpo = NewGpo(u"Protected");
  const auto file = FolderOf(gpo) / "User" / "locked.adm";
  std::ofstream(file) << "locked";
  // The same file by its share path, the form given to SetFileAttributes here.
  const std::string platform_file =
      "\\\\corp.example\\sysvol\\corp.example\\Policies\\" + NameOf(gpo) + "\\User\\locked.adm";
  ASSERT_EQ(files::SetFileAttributes(platform_file, FILE_ATTRIBUTE_READONLY), ERROR_SUCCESS);

  // The read-only file makes Delete fail with ERROR_ACCESS_DENIED and name the file; the directory
  // object, GPT.INI and the file all remain.
  EXPECT_EQ(gpo->Delete(), HresultFromWin32(ERROR_ACCESS_DENIED));
  EXPECT_NE(Failure(gpo).find("locked.adm"), std::string::npos) << Failure(gpo);
  EXPECT_TRUE(BindPath(ControllerPathOf(gpo)));
  EXPECT_TRUE(std::filesystem::exists(FolderOf(gpo) / "GPT.INI"));
  EXPECT_TRUE(std::filesystem::exists(file));
}

// Whoever may edit a GPO may put links and odd names into its folder; deleting it must never
// reach another GPO's folder through them.
TEST_F(GroupPolicyObjectTest, DeleteNeverReachesAnotherGposFolder) {
  // A bystander GPO holding a file whose bytes are checked at the end.
  auto other = NewGpo(u"Bystander");
  const auto other_file = FolderOf(other) / "Machine" / "registry.pol";
  std::ofstream(other_file) << "settings";
  const std::string other_name = NameOf(other);

  // Links: the GPO's Machine folder pointing at the other's, and one at the whole domain.
  auto linked = NewGpo(u"Linked");
  const auto linked_folder = FolderOf(linked);
  // Machine is replaced by a link to the bystander's Machine folder, and User/up links two levels
  // above User.
  std::filesystem::remove_all(linked_folder / "Machine");
  std::filesystem::create_directory_symlink("../" + other_name + "/Machine", linked_folder / "Machine");
  std::filesystem::create_directory_symlink("../..", linked_folder / "User" / "up");
  // Delete succeeds and removes the links themselves, not what they point at; symlink_status also
  // catches the folder if it is left behind as a link.
  EXPECT_EQ(linked->Delete(), S_OK) << Failure(linked);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(linked_folder)));

  // A name that a path would read as "..\{other}": the GPO stays whole, and says why.
  auto odd = NewGpo(u"Odd name");
  // A folder literally named with backslashes and .. parts, which a backslash path would read as
  // the bystander's folder; Delete refuses it with ERROR_INVALID_NAME, names it in the failure
  // text and removes nothing.
  std::filesystem::create_directories(FolderOf(odd) / "User" / ("..\\..\\" + other_name) / "Machine");
  EXPECT_EQ(odd->Delete(), HresultFromWin32(ERROR_INVALID_NAME));
  EXPECT_NE(Failure(odd).find("..\\..\\" + other_name), std::string::npos) << Failure(odd);
  EXPECT_TRUE(BindPath(ControllerPathOf(odd)));
  EXPECT_TRUE(std::filesystem::exists(FolderOf(odd) / "GPT.INI"));

  // The bystander's file, GPT.INI and directory object are all as before.
  EXPECT_EQ(Slurp(other_file), "settings");
  EXPECT_TRUE(std::filesystem::exists(FolderOf(other) / "GPT.INI"));
  EXPECT_TRUE(BindPath(ControllerPathOf(other)));
}

// The folder comes from the directory, so a changed gPCFileSysPath must not turn file
// operations on this machine's own files, or a deletion on more than the GPO's own folder.
TEST_F(GroupPolicyObjectTest, TheFolderPathFromTheDirectoryIsConfined) {
  auto gpo = NewGpo(u"Tampered", 0);
  const std::u16string path = ControllerPathOf(gpo);
  // Rewrites gPCFileSysPath directly in the directory, as anyone able to edit the object could.
  auto set_folder = [&](const char* folder) {
    auto object = BindPath(path);
    ASSERT_EQ(object->Put(u"gPCFileSysPath", ads::Value(Utf8ToUtf16(folder))), S_OK);
    ASSERT_EQ(object->SetInfo(), S_OK);
  };

  // A local path outside the share makes the open fail with E_ADS_PROPERTY_INVALID.
  set_folder("/tmp");
  com::ComPtr<IGroupPolicyObject> local;
  ASSERT_EQ(CreateGroupPolicyObject(&local), S_OK);
  EXPECT_EQ(local->OpenDSGPO(path, open_flags::kLoadRegistry), E_ADS_PROPERTY_INVALID);

  // The domain's whole SYSVOL folder: Delete is refused with E_ACCESSDENIED, and both the GPO's
  // real folder and its object stay.
  set_folder("\\\\corp.example\\sysvol\\corp.example");
  auto whole_domain = Open(path, 0);
  EXPECT_EQ(whole_domain->Delete(), E_ACCESSDENIED);
  EXPECT_TRUE(std::filesystem::is_directory(PoliciesFolder() / NameOf(gpo)));
  EXPECT_TRUE(BindPath(path));

  // Another GPO's folder: whoever may edit this GPO could otherwise have an administrator's
  // save or rename write over the other GPO.
  auto victim = NewGpo(u"Victim", 0);
  const std::string victim_gpt = Slurp(FolderOf(victim) / "GPT.INI");
  // The victim's folder: the open works and the hive can be edited, but every write back is
  // refused because the folder is not named after this GPO.
  set_folder(("\\\\corp.example\\sysvol\\corp.example\\Policies\\" + NameOf(victim)).c_str());
  auto borrowed = Open(path);
  {
    Key root;
    ASSERT_EQ(borrowed->GetRegistryKey(section::kMachine, &root.handle), S_OK);
    EXPECT_EQ(reg::SetDword(root.handle, "x", 1), ERROR_SUCCESS);
  }
  EXPECT_EQ(borrowed->Save(true, true, nullptr, nullptr), E_ACCESSDENIED);
  EXPECT_NE(Failure(borrowed).find("not named after the GPO"), std::string::npos) << Failure(borrowed);
  EXPECT_EQ(borrowed->SetDisplayName(u"Renamed"), E_ACCESSDENIED);
  EXPECT_EQ(borrowed->SetOptions(options::kAll, options::kAll), E_ACCESSDENIED);
  EXPECT_EQ(borrowed->Delete(), E_ACCESSDENIED);
  // The victim has no registry.pol and its GPT.INI is unchanged.
  EXPECT_FALSE(std::filesystem::exists(FolderOf(victim) / "Machine" / "registry.pol"));
  EXPECT_EQ(Slurp(FolderOf(victim) / "GPT.INI"), victim_gpt);
}

TEST_F(GroupPolicyObjectTest, OptionsAndNameAreKeptInTheDirectory) {
  auto gpo = NewGpo(u"Before", 0);
  auto stored = [&](std::u16string_view attribute) {
    return NumberOf(*BindPath(ControllerPathOf(gpo)), attribute);
  };
  // SetOptions changes only the masked bits: 1, then 3 once the machine bit is added, then
  // clearing the user bit leaves 2, kDisableMachine.
  ASSERT_EQ(gpo->SetOptions(options::kDisableUser, options::kDisableUser), S_OK);
  EXPECT_EQ(stored(u"flags"), 1);
  ASSERT_EQ(gpo->SetOptions(options::kDisableMachine, options::kDisableMachine), S_OK);
  EXPECT_EQ(stored(u"flags"), 3);
  ASSERT_EQ(gpo->SetOptions(0, options::kDisableUser), S_OK);
  std::uint32_t value = 0;
  ASSERT_EQ(gpo->GetOptions(&value), S_OK);
  EXPECT_EQ(value, options::kDisableMachine);
  // Bit 4 lies outside options::kAll, so the call is E_INVALIDARG.
  EXPECT_EQ(gpo->SetOptions(4, 4), E_INVALIDARG);

  // A rename writes both the directory's displayName and GPT.INI.
  ASSERT_EQ(gpo->SetDisplayName(u"After"), S_OK);
  EXPECT_EQ(TextOf(*BindPath(ControllerPathOf(gpo)), u"displayName"), "After");
  EXPECT_EQ(GptValue(gpo, "displayName"), "After");
  // An empty name and a name with a line break are refused, and the stored name stays After.
  EXPECT_EQ(gpo->SetDisplayName(u""), E_INVALIDARG);
  EXPECT_EQ(gpo->SetDisplayName(u"A\nB"), E_INVALIDARG);
  EXPECT_EQ(TextOf(*BindPath(ControllerPathOf(gpo)), u"displayName"), "After");
}

TEST_F(GroupPolicyObjectTest, OpenRefusesWhatIsNoGpo) {
  // Paths that name no GPO: a plain container is E_INVALIDARG, a GPO-shaped path to no object is
  // ERROR_DS_NO_SUCH_OBJECT, and paths with no object at all are E_ADS_BAD_PATHNAME.
  struct Case {
    std::u16string path;
    HRESULT expected;
  } cases[] = {
      {u"LDAP://DC1/CN=Users,DC=corp,DC=example", E_INVALIDARG},
      {u"LDAP://DC1/CN={00000000-0000-0000-0000-000000000000},CN=Policies,CN=System,DC=corp,"
       u"DC=example",
       HresultFromWin32(ERROR_DS_NO_SUCH_OBJECT)},
      {u"LDAP://DC1", E_ADS_BAD_PATHNAME},
      {u"not a path", E_ADS_BAD_PATHNAME},
  };
  for (const Case& c : cases) {
    com::ComPtr<IGroupPolicyObject> gpo;
    ASSERT_EQ(CreateGroupPolicyObject(&gpo), S_OK);
    EXPECT_EQ(gpo->OpenDSGPO(c.path, open_flags::kLoadRegistry), c.expected)
        << Utf16ToUtf8(c.path);
    EXPECT_NE(Failure(gpo), "");
    char16_t text[64];
    // A failed open leaves the object unopened, so GetName is E_UNEXPECTED.
    EXPECT_EQ(gpo->GetName(text, 64), E_UNEXPECTED);
  }
}

TEST_F(GroupPolicyObjectTest, TextThatDoesNotFitIsNotCut) {
  auto gpo = NewGpo(u"Buffers", 0);
  // Filled with text first, to show that a too-small buffer is emptied rather than left as it was
  // or cut.
  char16_t text[16] = u"untouched";
  // The path is far longer than 15 characters, so 16 is too small.
  EXPECT_EQ(gpo->GetPath(text, 16), HresultFromWin32(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(text[0], u'\0');
  // A null buffer is E_POINTER, and a zero length is E_INVALIDARG.
  EXPECT_EQ(gpo->GetName(nullptr, 16), E_POINTER);
  EXPECT_EQ(gpo->GetDisplayName(text, 0), E_INVALIDARG);
  // 8 holds the 7 characters of Buffers plus the NUL, exactly enough.
  char16_t exact[8];
  EXPECT_EQ(gpo->GetDisplayName(exact, 8), S_OK);  // "Buffers" and its NUL
  EXPECT_EQ(std::u16string(exact), u"Buffers");
}

TEST_F(GroupPolicyObjectTest, CreatedByClassIdThroughItsModule) {
  com::ComPtr<IGroupPolicyObject> gpo;
  // Before registration the class id is unknown: REGDB_E_CLASSNOTREG.
  EXPECT_EQ(com::CreateInstance(kClsidGroupPolicyObject, &gpo), REGDB_E_CLASSNOTREG);
  // Registers the module file beside this library, after which CreateInstance loads it and New
  // works.
  ASSERT_EQ(RegisterGroupPolicyClass(), S_OK);
  ASSERT_EQ(com::CreateInstance(kClsidGroupPolicyObject, &gpo), S_OK);
  ASSERT_EQ(gpo->New(testing::kDomainPath, u"By class id", 0), S_OK) << Failure(gpo);
  EXPECT_EQ(NumberOf(*BindPath(ControllerPathOf(gpo)), u"versionNumber"), 0);

  // A module path that does not exist is CO_E_DLLNOTFOUND.
  EXPECT_EQ(RegisterGroupPolicyClass("/no/such/module.so"), CO_E_DLLNOTFOUND);
  // After unregistering, creation by class id fails again.
  ASSERT_EQ(UnregisterGroupPolicyClass(), S_OK);
  com::ComPtr<IGroupPolicyObject> other;
  EXPECT_EQ(com::CreateInstance(kClsidGroupPolicyObject, &other), REGDB_E_CLASSNOTREG);
}

}  // namespace
}  // namespace plat::gp
