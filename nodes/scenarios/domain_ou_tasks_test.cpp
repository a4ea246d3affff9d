// The domain's Search, Backup and Restore, from the context menu and from the taskpad: Search
// opens the Search GPO dialog; until their dialogs exist Backup and Restore say so; Restore
// first asks for the backup folder, and cancelling that ends it.
#include "platform/ui/folder_browser.h"
#include "resources/resource.h"
#include "snapin/scenarios/scenario_fixture.h"

namespace vevuzad::testing {
namespace {

using namespace plat;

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
  // The Search GPO dialog, closed.
  void CloseSearchDialog() {
    ui_.Once(WindowMatch::Template(IDD_SEARCH_GPO), [](WindowDriver& w) {
      EXPECT_EQ(w.Title(), "Search GPO");
      EXPECT_TRUE(w.Click(ui::kIdCancel));
    });
  }
};

TEST_F(DomainTasks, MenuCommandsOpenTheirDialogsOrSaySoWithout) {
  CloseSearchDialog();
  ui_.AnswerMessageBox("Backup Group Policy", ui::kIdOk);
  ASSERT_TRUE(console_->ContextCommand(kDomain, "Search Group Policy"));
  ASSERT_TRUE(console_->ContextCommand(kDomain, "All Tasks/Backup Group Policy"));
  CancelFolderBrowser();
  ASSERT_TRUE(console_->ContextCommand(kDomain, "All Tasks/Restore Group Policy"));
  EXPECT_EQ(MessageBoxes(), (std::vector<std::string>{kBackupMessage}))
      << "a cancelled folder choice ends Restore without a word";
}

TEST_F(DomainTasks, TaskpadTasksRunTheDomainCommands) {
  ASSERT_TRUE(console_->Select(kDomain));
  CloseSearchDialog();
  ui_.AnswerMessageBox("Backup Group Policy", ui::kIdOk);
  ASSERT_TRUE(console_->FollowLinkText("Search"));
  ASSERT_TRUE(console_->FollowLinkText("Backup"));
  CancelFolderBrowser();
  ASSERT_TRUE(console_->FollowLinkText("Restore"));
  EXPECT_EQ(MessageBoxes(), (std::vector<std::string>{kBackupMessage}));
}

}  // namespace
}  // namespace vevuzad::testing
