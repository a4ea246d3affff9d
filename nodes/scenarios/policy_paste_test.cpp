// Dropping one GPO link node on another: the target GPO's Machine and User folders become
// copies of the source's, and the target's version goes up in both halves.
#include "nodes/scenarios/policy_scenario.h"
#include "platform/files/file_ops.h"

#include <fstream>

namespace vevuzad::testing {
namespace {

using namespace plat;

// Tests dragging one GPO link node onto another. The target GPO's Machine and User folders are
// replaced with copies of the source's, and its version is raised in both the directory and
// GPT.INI. With the fixture's target version 0x00030005, both 16-bit halves go up by one, giving
// 0x00040006; the source is only read and keeps 0x00070002. Dropping a link of the same GPO
// changes nothing. A target whose folder cannot be fully replaced, lies outside a share, or points
// at another GPO's folder leads to one "could not paste" message box.
const std::string kSource = std::string(kDomain) + "/Source";
const std::string kTarget = std::string(kDomain) + "/Target";
// Source's link under Sales, so dragging kSource onto it drops the GPO on itself.
const std::string kSalesSource = std::string(kDomain) + "/Sales/Source";

// "Source" (linked to the domain and to Sales) and "Target" (linked to the domain), each with
// settings files of its own.
class PolicyPasteScenario : public PolicyScenario {
 protected:
  void SetUp() override {
    PolicyScenario::SetUp();
    const std::string sales = CreateOu("Sales");
    source_ = CreateGpo("Source");
    target_ = CreateGpo("Target");
    Link(kDomainPath, source_);
    Link(sales, source_);
    Link(kDomainPath, target_);
    WriteFile(source_, "Machine/registry.pol", "source machine");
    WriteFile(source_, "Machine/Scripts/Startup/start.cmd", "echo start");
    WriteFile(source_, "User/registry.pol", "source user");
    WriteFile(target_, "Machine/registry.pol", "target machine");
    // These target-only files are expected to be gone after a successful drop, because the folders
    // are replaced, not merged.
    WriteFile(target_, "Machine/only-target.txt", "gone after the drop");
    WriteFile(target_, "User/Documents/notes.txt", "gone too");
    SetVersion(source_, 0x00070002);
    SetVersion(target_, 0x00030005);
    AddAndExpand();
    ASSERT_TRUE(console_->Expand(kDomain));
    ASSERT_TRUE(console_->Expand(std::string(kDomain) + "/Sales"));
  }

  TestGpo source_, target_;
};

TEST_F(PolicyPasteScenario, TheTargetTakesTheSourcesFoldersAndRaisesItsVersion) {
  // The source trees are captured before the drag so the target can be compared to them
  // afterwards.
  const auto source_machine = Tree(source_, "Machine"), source_user = Tree(source_, "User");
  ASSERT_TRUE(console_->Drag(kSource, kTarget));
  EXPECT_EQ(Tree(target_, "Machine"), source_machine);
  EXPECT_EQ(Tree(target_, "User"), source_user);
  EXPECT_EQ(DirectoryVersion(target_), 0x00040006);
  // GPT.INI holds the same version as the directory, written in decimal.
  EXPECT_EQ(IniVersion(target_), std::to_string(0x00040006));
  // The source is read only.
  EXPECT_EQ(Tree(source_, "Machine"), source_machine);
  EXPECT_EQ(DirectoryVersion(source_), 0x00070002);
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(PolicyPasteScenario, DroppingALinkOfTheSameGpoChangesNothing) {
  const auto machine = Tree(source_, "Machine"), user = Tree(source_, "User");
  ASSERT_TRUE(console_->Drag(kSource, kSalesSource));
  EXPECT_EQ(Tree(source_, "Machine"), machine) << "not deleted to be copied from itself";
  EXPECT_EQ(Tree(source_, "User"), user);
  // The version is not raised when source and target are the same GPO.
  EXPECT_EQ(DirectoryVersion(source_), 0x00070002);
  EXPECT_EQ(IniVersion(source_), std::to_string(0x00070002));
}

TEST_F(PolicyPasteScenario, ASourceWithoutUserSettingsLeavesAnEmptyUserFolder) {
  std::filesystem::remove_all(Local(source_, "\\User"));
  ASSERT_TRUE(console_->Drag(kSource, kTarget));
  EXPECT_EQ(Tree(target_, "User"), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(target_, "Machine/registry.pol"), "source machine");
  EXPECT_EQ(DirectoryVersion(target_), 0x00040006);
  EXPECT_EQ(IniVersion(target_), std::to_string(0x00040006));
}

TEST_F(PolicyPasteScenario, AFolderThatCannotBeReplacedIsToldAndTheOtherIsReplacedAllTheSame) {
  WriteFile(target_, "Machine/locked.txt", "read-only");
  ASSERT_EQ(files::SetFileAttributes(target_.file_sys_path + "\\Machine\\locked.txt", FILE_ATTRIBUTE_READONLY), 0u);
  const auto source_user = Tree(source_, "User");
  ui_.AnswerMessageBox("could not paste \"Source\"", ui::kIdOk);
  console_->Drag(kSource, kTarget);
  // The locked file survives, yet the User folder is still replaced and the version still goes
  // from 0x00030005 to 0x00040006.
  EXPECT_EQ(ReadFile(target_, "Machine/locked.txt"), "read-only");
  EXPECT_EQ(Tree(target_, "User"), source_user);
  EXPECT_EQ(DirectoryVersion(target_), 0x00040006) << "what changed is read again";
  const auto boxes = MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Access is denied"), std::string::npos) << boxes[0];
}

TEST_F(PolicyPasteScenario, ATargetWhoseFolderIsNotOnAShareIsLeftAlone) {
  // A directory value naming this machine's own folder must not get it deleted.
  nimba::test::TempDir local;
  std::filesystem::create_directories(local.path() / "Machine");
  std::ofstream(local.path() / "Machine" / "keep.txt") << "kept";
  AdsObject object;
  ASSERT_EQ(AdsBind(target_.path, &object), S_OK);
  // The target's gPCFileSysPath is pointed at a local temporary folder that is not on a share.
  ASSERT_EQ(AdsPutString(object, "gPCFileSysPath", local.path().string()), S_OK);
  ui_.AnswerMessageBox("could not paste \"Source\"", ui::kIdOk);
  console_->Drag(kSource, kTarget);
  EXPECT_TRUE(std::filesystem::exists(local.path() / "Machine" / "keep.txt"));
  // No User folder is created there, and keep.txt stays.
  EXPECT_FALSE(std::filesystem::exists(local.path() / "User"));
  EXPECT_EQ(MessageBoxes().size(), 1u);
}

TEST_F(PolicyPasteScenario, ATargetWhoseFolderIsAnotherGposIsLeftAlone) {
  // Whoever may edit the target may point its folder at another GPO's: a drop must not then
  // replace that GPO's settings.
  const TestGpo other = CreateGpo("Bystander");
  WriteFile(other, "Machine/registry.pol", "bystander machine");
  AdsObject object;
  ASSERT_EQ(AdsBind(target_.path, &object), S_OK);
  // The target's folder path now names the Bystander GPO's folder, whose settings must survive the
  // drop.
  ASSERT_EQ(AdsPutString(object, "gPCFileSysPath", other.file_sys_path), S_OK);
  ui_.AnswerMessageBox("could not paste \"Source\"", ui::kIdOk);
  console_->Drag(kSource, kTarget);
  EXPECT_EQ(ReadFile(other, "Machine/registry.pol"), "bystander machine");
  EXPECT_EQ(MessageBoxes().size(), 1u);
}

}  // namespace
}  // namespace vevuzad::testing
