/*
 * Tests the GPO store operations against the embedded corp.example domain from GpoStoreTest. The
 * cases cover version arithmetic, reading and raising versions in the directory and GPT.INI, and
 * finding the containers that link a GPO. They also cover creating GPOs through the registered
 * Group Policy class and the catalog, re-creating directory objects from another domain, and GPO
 * folders addressed through a controller. Each fixture builds its GPOs, OUs and links by hand
 * before the call.
 */
#include "directory/gpo_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "directory/gpo_catalog.h"
#include "directory/gpo_store_fixture.h"
#include "directory/link_list.h"
#include "platform/ads/core/dn.h"
#include "platform/files/file_ops.h"
#include "platform/grouppolicy/group_policy_object.h"

namespace {

using namespace gpo_store_testing;
namespace fs = std::filesystem;

// These GUID-shaped names serve both as a GPO's cn and as its folder name.
constexpr const char* kA = "{AAAAAAAA-0000-0000-0000-000000000001}";
constexpr const char* kB = "{BBBBBBBB-0000-0000-0000-000000000002}";

TEST(RaisedVersion, RaisesBothHalvesWithoutCarrying) {
  // Worked cases: for 0x0001FFFF, the user half goes from 1 to 2 while the computer half wraps
  // from 0xFFFF to 1, not 0, giving 0x00020001. For 0xFFFFFFFF, both halves wrap to 1.
  struct Case {
    std::uint32_t version, raised;
  } cases[] = {
      {0x00030005, 0x00040006},
      {0x00000000, 0x00010001},
      {0x0001FFFF, 0x00020001},  // the computer half goes on at 1, the user half is untouched by it
      {0xFFFF0002, 0x00010003},
      {0xFFFFFFFF, 0x00010001},
  };
  for (const Case& c : cases) EXPECT_EQ(RaisedVersion(c.version), c.raised) << std::hex << c.version;
}

using GpoVersionTest = GpoStoreTest;

TEST_F(GpoVersionTest, ReadVersionPrefersTheDirectoryThenGptIni) {
  // The directory holds 0x00020003, while GPT.INI is then overwritten with 7, so the first case
  // shows that the directory wins.
  MakeGpo(kA, 0x00020003);
  const std::string gpt = GpoFolder(kA) + "\\GPT.INI";
  Write(LocalFolder(kA) / "GPT.INI", "[General]\r\nVersion=7\r\n");
  // 4294901761 is 0xFFFF0001, above the int32 maximum, and it is taken as unsigned.
  Write(LocalFolder(kA) / "big.ini", "[General]\r\nVersion=4294901761\r\n");
  Write(LocalFolder(kA) / "bad.ini", "[General]\r\nVersion=12abc\r\n");
  // The value has 21 characters, one over the 20-character limit, so it fails on length even
  // though it is numeric.
  Write(LocalFolder(kA) / "long.ini", "[general]\r\nversion=000000000000000000001\r\n");
  // No object exists at this path, so every case using it falls back to the INI file.
  const std::string gone = GpoPath("{DEADDEAD-0000-0000-0000-000000000000}");
  struct Case {
    std::string gpo, ini;
    std::uint32_t version;
    bool found;
  } cases[] = {
      {GpoPath(kA), gpt, 0x00020003, true},
      {gone, gpt, 7, true},
      {gone, GpoFolder(kA) + "\\big.ini", 0xFFFF0001, true},
      {gone, GpoFolder(kA) + "\\bad.ini", 0, false},
      {gone, GpoFolder(kA) + "\\long.ini", 0, false},
      {gone, GpoFolder(kA) + "\\missing.ini", 0, false},
  };
  for (const Case& c : cases) {
    // found starts as the opposite of the expected value, so the check shows that ReadVersion
    // wrote it.
    bool found = !c.found;
    EXPECT_EQ(ReadVersion(c.gpo, c.ini, &found), c.version) << c.gpo << " " << c.ini;
    EXPECT_EQ(found, c.found) << c.gpo << " " << c.ini;
  }
}

TEST_F(GpoVersionTest, RaiseVersionWritesTheDirectoryAndGptIni) {
  MakeGpo(kA, 0x00030005);
  const std::string gpt = GpoFolder(kA) + "\\gpt.ini";  // any letter case finds the file
  ASSERT_EQ(RaiseVersion(Bind(GpoPath(kA)), gpt, 0x00030005), S_OK);
  // 0x00040006 is 4 * 65536 + 6 = 262150, and the old value 0x00030005 is 196613.
  EXPECT_EQ(Attribute(GpoPath(kA), "versionNumber"), std::to_string(0x00040006));
  EXPECT_EQ(Read(LocalFolder(kA) / "GPT.INI"), "[General]\r\nVersion=262150\r\n");
  bool found = false;
  EXPECT_EQ(ReadVersion(GpoPath(kA), gpt, &found), 0x00040006u);
}

TEST_F(GpoVersionTest, RaiseVersionWithoutGptIniChangesNothing) {
  MakeGpo(kA, 0x00030005);
  fs::remove(LocalFolder(kA) / "GPT.INI");
  // The GPT.INI check comes before AdsPutInt, so versionNumber also stays at its old value.
  EXPECT_EQ(RaiseVersion(Bind(GpoPath(kA)), GpoFolder(kA) + "\\GPT.INI", 0x00030005), S_FALSE);
  EXPECT_EQ(Attribute(GpoPath(kA), "versionNumber"), std::to_string(0x00030005));
  EXPECT_FALSE(fs::exists(LocalFolder(kA) / "GPT.INI"));
}

TEST_F(GpoVersionTest, RaiseVersionReportsAGptIniItCannotWrite) {
  MakeGpo(kA, 0x00030005);
  const std::string gpt = GpoFolder(kA) + "\\GPT.INI";
  ASSERT_EQ(plat::files::SetFileAttributes(gpt, FILE_ATTRIBUTE_READONLY), ERROR_SUCCESS);
  // The directory is written before GPT.INI, so only the INI write fails here, and its Win32 error
  // comes back as an HRESULT.
  EXPECT_EQ(RaiseVersion(Bind(GpoPath(kA)), gpt, 0x00030005), HresultFromWin32(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Read(LocalFolder(kA) / "GPT.INI"), "[General]\r\nVersion=196613\r\n");
}

// Containers that link GPOs: the domain and OU=Sales (and OU=East below it) link A, OU=Other
// links only B.
class LinkingContainersTest : public GpoStoreTest {
 protected:
  void SetUp() override {
    GpoStoreTest::SetUp();
    MakeGpo(kA, 0);
    MakeGpo(kB, 0);
    MakeOu("OU=Sales", kDomainDn);
    MakeOu("OU=East", std::string("OU=Sales,") + kDomainDn);
    MakeOu("OU=Other", kDomainDn);
    // The domain and both OUs link A; East is nested below Sales.
    for (const std::string& container : {std::string(kDomainPath), Ou("OU=Sales"), Ou("OU=East,OU=Sales")})
      ASSERT_EQ(AppendLink(container, Serverless(kA)), S_OK);
    ASSERT_EQ(AppendLink(Ou("OU=Other"), Serverless(kB)), S_OK);
  }
  static std::string Ou(const std::string& rdns) { return "LDAP://DC1/" + rdns + "," + kDomainDn; }
  static std::string Serverless(const std::string& guid) {
    return "LDAP://CN=" + guid + ",CN=Policies,CN=System," + kDomainDn;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
  }
};

TEST_F(LinkingContainersTest, FindsTheDomainAndTheOusThatLinkTheGpo) {
  std::vector<std::string> found;
  ASSERT_EQ(FindLinkingContainers(Bind(GpoPath(kA)), "DC1", &found), S_OK);
  // Sorted, because the search returns the containers in no fixed order.
  EXPECT_EQ(Sorted(found), Sorted({kDomainPath, Ou("OU=Sales"), Ou("OU=East,OU=Sales")}));
  found.clear();
  ASSERT_EQ(FindLinkingContainers(Bind(GpoPath(kB)), "DC1", &found), S_OK);
  EXPECT_EQ(found, std::vector<std::string>{Ou("OU=Other")});
}

TEST_F(LinkingContainersTest, TheGposNameIsMatchedAsTextNotAsFilter) {
  // Unescaped, "*" would match every linked container and ")(" would break the filter.
  for (const char* name : {"*", "x)(objectClass=*"}) {
    AdsObject policies, gpo;
    ASSERT_EQ(AdsBind(kPoliciesPath, &policies), S_OK);
    // The cn is escaped as an RDN only so that the object can be created. FindLinkingContainers
    // must then escape it for the filter, and since no gPLink holds these names, the search must
    // find nothing.
    ASSERT_EQ(policies->Create(u"groupPolicyContainer", u"CN=" + plat::ads::EscapeRdnValue(Wide(name)), &gpo), S_OK);
    ASSERT_EQ(gpo->SetInfo(), S_OK);
    ASSERT_EQ(Attribute(AdsPathOf(gpo), "cn"), name);
    std::vector<std::string> found;
    EXPECT_EQ(FindLinkingContainers(gpo, "DC1", &found), S_OK) << name;
    EXPECT_TRUE(found.empty()) << name;
  }
}

// The Group Policy object's class registered for creation by class id.
class CreateGpoTest : public GpoStoreTest {
 protected:
  void SetUp() override {
    GpoStoreTest::SetUp();
    // CreateGPO creates the Group Policy object by class id, so the class must be registered
    // first. Load then fills the catalog through DC1.
    ASSERT_EQ(plat::gp::RegisterGroupPolicyClass(), S_OK);
    ASSERT_TRUE(catalog_.Load("DC1"));
    MakeOu("OU=Sales", kDomainDn);
  }
  CGpoCatalog catalog_;
};

TEST_F(CreateGpoTest, CreatesCataloguesAndLinksTheGpoFirst) {
  const std::string sales = std::string("LDAP://DC1/OU=Sales,") + kDomainDn;
  MakeGpo(kA, 0);
  // A is linked before the new GPO is created; the new link is appended after it, yet listed
  // first.
  ASSERT_EQ(AppendLink(sales, "LDAP://CN=" + std::string(kA) + ",CN=Policies,CN=System," + kDomainDn), S_OK);
  catalog_.Add(GpoPath(kA));

  std::string path;
  ASSERT_EQ(CreateGPO(catalog_, sales, u"Sales Lockdown", &path), S_OK);
  EXPECT_TRUE(path.starts_with("LDAP://DC1/CN={")) << path;
  EXPECT_TRUE(path.ends_with(std::string(",CN=Policies,CN=System,") + kDomainDn)) << path;
  EXPECT_EQ(Attribute(path, "displayName"), "Sales Lockdown");
  EXPECT_NE(catalog_.Lookup(path), nullptr);
  EXPECT_EQ(*catalog_.Lookup(path), 0);

  std::vector<LinkedGpo> links;
  ASSERT_EQ(ListLinksForTree(sales, catalog_, &links), S_OK);
  ASSERT_EQ(links.size(), 2u);
  // The new GPO comes first and the older A second.
  EXPECT_EQ(links[0].path, path);
  EXPECT_EQ(links[1].path, GpoPath(kA));
  // The link holds the serverless path.
  EXPECT_TRUE(Attribute(sales, "gPLink").ends_with("[LDAP://" + path.substr(11) + ";0]"));
  // The folder through the controller is the new GPO's folder.
  const std::string folder = GPOFolderThroughController(path, "DC1");
  EXPECT_TRUE(folder.starts_with("\\\\DC1.corp.example\\sysvol\\corp.example\\Policies\\{")) << folder;
  // The Group Policy object wrote GPT.INI into the new folder, which is reachable by the
  // controller's name.
  EXPECT_TRUE(plat::files::FileExists(folder + "\\GPT.INI"));
}

TEST_F(CreateGpoTest, AContainerThatCannotBeBoundLeavesTheGpoCataloguedButUnlinked) {
  std::string path;
  // OU=Gone was never made, so creation succeeds but linking fails.
  const HRESULT hr = CreateGPO(catalog_, std::string("LDAP://DC1/OU=Gone,") + kDomainDn, u"Orphan", &path);
  EXPECT_TRUE(FAILED(hr));
  // The path is filled in even though the call as a whole failed.
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(Attribute(path, "displayName"), "Orphan");
  EXPECT_NE(catalog_.Lookup(path), nullptr);
  std::vector<std::string> linking;
  ASSERT_EQ(FindLinkingContainers(Bind(path), "DC1", &linking), S_OK);
  EXPECT_TRUE(linking.empty());
}

TEST_F(CreateGpoTest, ANameTheGroupPolicyObjectRefusesCreatesNothing) {
  const std::size_t before = catalog_.paths().size();
  std::string path = "untouched";
  // The Group Policy object refuses a display name containing a newline, before any output is
  // written or anything is catalogued or linked.
  EXPECT_EQ(CreateGPO(catalog_, kDomainPath, u"two\nlines", &path), E_INVALIDARG);
  EXPECT_EQ(path, "untouched");
  EXPECT_EQ(catalog_.paths().size(), before);
  EXPECT_EQ(Attribute(kDomainPath, "gPLink"), "<none>");
}

using DirectoryObjectTest = GpoStoreTest;

TEST_F(DirectoryObjectTest, CreatesAGpoContainerInTheTargetDomainWithItsFolder) {
  AdsObject created;
  // The source DN belongs to DC=old,DC=test; ComposePath moves it into DC1's domain, and the
  // folder is built from corp.example, the DNS name of the parent DN.
  ASSERT_EQ(CreateDirectoryObject(std::string("CN=") + kA + ",CN=Policies,CN=System,DC=old,DC=test",
                                  "groupPolicyContainer", GpoPath(kA), &created),
            S_OK);
  EXPECT_EQ(AdsPathOf(created), GpoPath(kA));
  EXPECT_EQ(Attribute(GpoPath(kA), "gPCFileSysPath"), GpoFolder(kA));

  // Objects of other classes get no folder.
  const std::string machine = "LDAP://DC1/CN=Machine,CN=" + std::string(kA) + ",CN=Policies,CN=System," + kDomainDn;
  // A plain container below the GPO is only saved, with no gPCFileSysPath.
  ASSERT_EQ(CreateDirectoryObject("LDAP://OLD/CN=Machine,CN=" + std::string(kA) + ",CN=Policies,CN=System,DC=old",
                                  "container", GpoPath(kA), &created),
            S_OK);
  EXPECT_EQ(AdsPathOf(created), machine);
  EXPECT_EQ(Attribute(machine, "gPCFileSysPath"), "<none>");
}

TEST_F(DirectoryObjectTest, AGpoContainerMustBeNamedByAGuid) {
  // The name becomes the folder that restore deletes and refills.
  for (const char* name : {"CN=evil", "CN={AAAAAAAA-0000-0000-0000-000000000001}x", "CN=.."}) {
    AdsObject created;
    EXPECT_EQ(CreateDirectoryObject(std::string(name) + ",CN=Policies,CN=System,DC=old", "groupPolicyContainer",
                                    kPoliciesPath, &created),
              E_INVALIDARG)
        << name;
    EXPECT_EQ(created, nullptr);
  }
}

using FolderThroughControllerTest = GpoStoreTest;

TEST_F(FolderThroughControllerTest, AddressesTheFolderThroughTheControllersName) {
  MakeGpo(kA, 0);
  EXPECT_EQ(GPOFolderThroughController(GpoPath(kA), "DC1"),
            std::string("\\\\DC1.corp.example\\sysvol\\corp.example\\Policies\\") + kA);
  // kB has not been created yet, so there is nothing to bind.
  EXPECT_EQ(GPOFolderThroughController(GpoPath(kB), "DC1"), "");  // no such GPO

  // A GPO without a folder, and folders that are no network path.
  AdsObject policies, bare;
  ASSERT_EQ(AdsBind(kPoliciesPath, &policies), S_OK);
  // kB now exists, but without gPCFileSysPath.
  ASSERT_EQ(policies->Create(u"groupPolicyContainer", Wide(std::string("CN=") + kB), &bare), S_OK);
  ASSERT_EQ(bare->SetInfo(), S_OK);
  EXPECT_EQ(GPOFolderThroughController(GpoPath(kB), "DC1"), "");
  AdsObject gpo = Bind(GpoPath(kA));
  // A drive path, a POSIX path and a bare "\\\\" each yield "".
  for (const char* folder : {"C:\\Policies\\x", "/srv/policies", "\\\\"}) {
    ASSERT_EQ(AdsPutString(gpo, "gPCFileSysPath", folder), S_OK);
    EXPECT_EQ(GPOFolderThroughController(GpoPath(kA), "DC1"), "") << folder;
  }
}

}  // namespace
