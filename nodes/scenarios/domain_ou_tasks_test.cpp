// The domain's Search, Backup and Restore, from the context menu and from the taskpad: until
// their dialogs exist they say so; Restore first asks for the backup folder, and cancelling
// that ends it.
#include "platform/ui/folder_browser.h"
#include "snapin/scenarios/scenario_fixture.h"

namespace vevuzad::testing {
namespace {

using namespace plat;

constexpr const char* kSearchMessage = "NIMBA 2000: Search Group Policy is not available in this version yet.";
constexpr const char* kBackupMessage = "NIMBA 2000: Backup Group Policy is not available in this version yet.";

class DomainTasks : public VEVuzadScenario {
 protected:
  void SetUp() override {
    VEVuzadScenario::SetUp();
    AddAndExpand();
  }
  // The folder browser Restore opens, cancelled.
  void CancelFolderBrowser() {
    ui_.Once(WindowMatch::Title("Browse for Folder"), [](WindowDriver& w) {
      EXPECT_EQ(w.Control(ui::kBrowseTitleId).Text(), "Select GPO Backup Directory:");
      EXPECT_TRUE(w.Click(ui::kIdCancel));
    });
  }
};

TEST_F(DomainTasks, MenuCommandsWithoutTheirDialogsSaySo) {
  ui_.AnswerMessageBox("Search Group Policy", ui::kIdOk);
  ui_.AnswerMessageBox("Backup Group Policy", ui::kIdOk);
  ASSERT_TRUE(console_->ContextCommand(kDomain, "Search Group Policy"));
  ASSERT_TRUE(console_->ContextCommand(kDomain, "All Tasks/Backup Group Policy"));
  CancelFolderBrowser();
  ASSERT_TRUE(console_->ContextCommand(kDomain, "All Tasks/Restore Group Policy"));
  EXPECT_EQ(MessageBoxes(), (std::vector<std::string>{kSearchMessage, kBackupMessage}))
      << "a cancelled folder choice ends Restore without a word";
}

TEST_F(DomainTasks, TaskpadTasksRunTheDomainCommands) {
  ASSERT_TRUE(console_->Select(kDomain));
  ui_.AnswerMessageBox("Search Group Policy", ui::kIdOk);
  ui_.AnswerMessageBox("Backup Group Policy", ui::kIdOk);
  ASSERT_TRUE(console_->FollowLinkText("Search"));
  ASSERT_TRUE(console_->FollowLinkText("Backup"));
  CancelFolderBrowser();
  ASSERT_TRUE(console_->FollowLinkText("Restore"));
  EXPECT_EQ(MessageBoxes(), (std::vector<std::string>{kSearchMessage, kBackupMessage}));
}

}  // namespace
}  // namespace vevuzad::testing
