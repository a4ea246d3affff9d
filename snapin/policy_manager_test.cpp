/*
 * Tests drive CNBPolicyManager against a local GPO store fixture. ReplaceGPOFolders is run on a
 * GPO and a source folder built in SetUp, and each result is read together with the thread's error
 * object. The error path is also checked directly through ReportError, including that its source
 * matches the program id in the class's registration script.
 */
#include "snapin/policy_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "directory/gpo_store_fixture.h"
#include "platform/com/error_info.h"
#include "platform/files/file_ops.h"
#include "platform/resources/loader.h"
#include "resources/resource.h"
#include "snapin/framework/module_resources.h"

namespace {

using namespace gpo_store_testing;
namespace fs = std::filesystem;

// The GPO every folder test works on; a second GPO with another identifier is made where a test
// needs one.
constexpr const char* kGuid = "{AAAAAAAA-0000-0000-0000-000000000001}";

// A GPO whose folder holds User, Machine and Adm, and a source folder with other User and
// Machine content and no Adm.
class ReplaceGpoFoldersTest : public GpoStoreTest {
 protected:
  void SetUp() override {
    GpoStoreTest::SetUp();
    MakeGpo(kGuid, 0x00010001);
    Write(LocalFolder(kGuid) / "User" / "old.txt", "old user");
    Write(LocalFolder(kGuid) / "Machine" / "registry.pol", "old machine");
    Write(LocalFolder(kGuid) / "Adm" / "system.adm", "old adm");
    Write(source_ / "User" / "new.txt", "new user");
    Write(source_ / "Machine" / "registry.pol", "new machine");
    // A nested file checks that whole trees are copied, not just the top level.
    Write(source_ / "Machine" / "Scripts" / "Startup" / "start.cmd", "start");
    // Starts without an error object, so Outcome sees only what the call under test left.
    plat::com::ClearErrorInfo();
  }

  std::string Gpt() const { return Read(LocalFolder(kGuid) / "GPT.INI"); }

  // The result and the error object it left, as "code|source|description".
  static std::string Outcome(HRESULT hr) {
    plat::com::ErrorInfo error;
    // A success leaves no error object, so S_OK with none is the expected outcome; any other
    // status without one is reported as such.
    if (plat::com::GetErrorInfo(&error) != S_OK) return hr == S_OK ? "S_OK" : "no error object";
    return plat::FormatStatus(hr) + "|" + Narrow(error.source) + "|" + Narrow(error.description);
  }
  static std::string Failure(const std::string& description) {
    // 0x80020009 is DISP_E_EXCEPTION, the default code of ReportError, as FormatStatus writes it.
    return "0x80020009|NIMBA2000.PolicyManager.1|" + description;
  }

  HRESULT Replace(const std::string& source, const std::string& gpo_path) {
    return manager_->ReplaceGPOFolders(Wide(source), Wide(gpo_path));
  }

  fs::path source_ = home_.path() / "backup" / "GPO";
  plat::com::ComPtr<CNBPolicyManager> manager_ = plat::com::MakeComObject<CNBPolicyManager>();
};

TEST_F(ReplaceGpoFoldersTest, ReplacesUserMachineAndAdmByTheSourcesCopies) {
  // GPT.INI lies outside the three folders and must come through unchanged.
  const std::string gpt = Gpt();
  EXPECT_EQ(Outcome(Replace(source_.string(), GpoPath(kGuid))), "S_OK");
  EXPECT_EQ(Read(LocalFolder(kGuid) / "User" / "new.txt"), "new user");
  EXPECT_FALSE(fs::exists(LocalFolder(kGuid) / "User" / "old.txt"));
  EXPECT_EQ(Read(LocalFolder(kGuid) / "Machine" / "registry.pol"), "new machine");
  EXPECT_EQ(Read(LocalFolder(kGuid) / "Machine" / "Scripts" / "Startup" / "start.cmd"), "start");
  // The source has no Adm: the GPO is left with an empty one.
  EXPECT_TRUE(fs::is_directory(LocalFolder(kGuid) / "Adm"));
  // An Adm missing from the source still ends as an empty folder: it is deleted and created again,
  // and copying the absent source folder succeeds.
  EXPECT_TRUE(fs::is_empty(LocalFolder(kGuid) / "Adm"));
  EXPECT_EQ(Gpt(), gpt);
  // The source is as it was.
  EXPECT_EQ(Read(source_ / "User" / "new.txt"), "new user");
}

TEST_F(ReplaceGpoFoldersTest, TheGposOwnFolderAsSourceLosesNothing) {
  EXPECT_EQ(Outcome(Replace(GpoFolder(kGuid), GpoPath(kGuid))), "S_OK");
  EXPECT_EQ(Read(LocalFolder(kGuid) / "User" / "old.txt"), "old user");
  EXPECT_EQ(Read(LocalFolder(kGuid) / "Adm" / "system.adm"), "old adm");

  // Nor does one of its own folders: nothing is deleted before the overlap is seen.
  EXPECT_EQ(Outcome(Replace(GpoFolder(kGuid) + "\\user", GpoPath(kGuid))),
            Failure(GpoFolder(kGuid) + "\\User\nCan't update Group Policy Object Directory"));
  // The lower-case user above still matched the GPO's User folder, so overlap is found regardless
  // of case, and the error names the target's own spelling.
  EXPECT_EQ(Read(LocalFolder(kGuid) / "User" / "old.txt"), "old user");
}

TEST_F(ReplaceGpoFoldersTest, FailuresDescribeWhatFailed) {
  // A path for a GPO the fixture never made.
  const std::string gone = GpoPath("{DEADDEAD-0000-0000-0000-000000000000}");
  const std::string missing = (home_.path() / "nowhere").string();
  EXPECT_EQ(Outcome(Replace(missing, GpoPath(kGuid))), Failure(missing + "\nCan't find directory"));
  EXPECT_EQ(Outcome(Replace(source_.string(), gone)), Failure(gone + "\nCan't find Group Policy Object"));

  // A folder the directory does not name, names outside SYSVOL, or names after another GPO is
  // not the GPO's.
  const std::string other = "{AAAAAAAA-0000-0000-0000-000000000002}";
  MakeGpo(other, 1);
  Write(LocalFolder(other) / "User" / "other.txt", "other user");
  AdsObject gpo = Bind(GpoPath(kGuid));
  // An empty value clears the folder attribute, the second names a folder outside the store's
  // SYSVOL, and the third names the other GPO's folder.
  for (const std::string& folder :
       {std::string(), (home_.path() / "local").string(), GpoFolder(other)}) {
    if (folder.empty()) {
      // An empty attribute is removed with a clear and committed by SetInfo rather than written as
      // an empty string.
      ASSERT_EQ(gpo->PutEx(plat::ads::PutControl::kClear, u"gPCFileSysPath", {}), S_OK);
      ASSERT_EQ(gpo->SetInfo(), S_OK);
    } else {
      ASSERT_EQ(AdsPutString(gpo, "gPCFileSysPath", folder), S_OK);
    }
    EXPECT_EQ(Outcome(Replace(source_.string(), GpoPath(kGuid))),
              Failure(GpoPath(kGuid) + "\nInvalid Group Policy Object"))
        << folder;
  }
  // Neither GPO lost a file to the refused calls.
  EXPECT_EQ(Read(LocalFolder(kGuid) / "User" / "old.txt"), "old user");
  EXPECT_EQ(Read(LocalFolder(other) / "User" / "other.txt"), "other user");
}

TEST_F(ReplaceGpoFoldersTest, AFolderThatCannotBeReplacedEndsTheOperationThere) {
  // A read-only file makes the Machine step fail after User has already been replaced.
  ASSERT_EQ(plat::files::SetFileAttributes(GpoFolder(kGuid) + "\\Machine\\registry.pol", FILE_ATTRIBUTE_READONLY),
            ERROR_SUCCESS);
  EXPECT_EQ(Outcome(Replace(source_.string(), GpoPath(kGuid))),
            Failure(GpoFolder(kGuid) + "\\Machine\nCan't update Group Policy Object Directory"));
  EXPECT_EQ(Read(LocalFolder(kGuid) / "User" / "new.txt"), "new user");  // done before
  // Machine's old content survives, so the failing step removed nothing there.
  EXPECT_EQ(Read(LocalFolder(kGuid) / "Machine" / "registry.pol"), "old machine");
  EXPECT_EQ(Read(LocalFolder(kGuid) / "Adm" / "system.adm"), "old adm");  // never reached
}

TEST(PolicyManagerErrors, MessagesComeFromTheStringTableAndTheSourceIsTheProgramId) {
  plat::com::ErrorInfo error;
  // The string for IDS_PROVIDER becomes the description, with the default code.
  EXPECT_EQ(CNBPolicyManager::ReportError(IDS_PROVIDER), DISP_E_EXCEPTION);
  ASSERT_EQ(plat::com::GetErrorInfo(&error), S_OK);
  EXPECT_EQ(error.description, u"Veltrane Corporation");
  EXPECT_EQ(error.source, u"NIMBA2000.PolicyManager.1");
  EXPECT_EQ(error.code, DISP_E_EXCEPTION);

  // A message number with no string falls back to Unknown Error, and the code given is kept.
  EXPECT_EQ(CNBPolicyManager::ReportError(59999u, E_ACCESSDENIED), E_ACCESSDENIED);
  ASSERT_EQ(plat::com::GetErrorInfo(&error), S_OK);
  EXPECT_EQ(error.description, u"Unknown Error");
  EXPECT_EQ(error.code, E_ACCESSDENIED);

  // The program id is the one the class registers.
  plat::res::RegistrationScript script;
  ASSERT_EQ(plat::res::LoadRegistrationScript(SnapInModule(), IDR_NBPOLICYMANAGER, &script), S_OK);
  ASSERT_FALSE(script.roots.empty());
  ASSERT_FALSE(script.roots.front().keys.empty());
  // The first key under the script's first root is taken as the registered program id.
  EXPECT_EQ(script.roots.front().keys.front().name, CNBPolicyManager::kProgId);
}

TEST(PolicyManagerBackup, IsNotAvailableYet) {
  auto manager = plat::com::MakeComObject<CNBPolicyManager>();
  // Any arguments give E_NOTIMPL.
  EXPECT_EQ(manager->BackUpGPO(u"LDAP://DC1/CN={A},CN=Policies,CN=System,DC=corp,DC=example", u"/tmp/backup",
                               u"comment", 1),
            E_NOTIMPL);
}

}  // namespace
