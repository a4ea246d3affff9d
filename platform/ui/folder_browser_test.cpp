/*
 * Builds a small folder tree in a temporary directory. Each test then runs BrowseForFolder while a
 * handler registered with Once drives the dialog when it appears. Tree paths start at the root's
 * own name, which SetUp stores in 'root'.
 */
#include "platform/ui/folder_browser.h"

#include <gtest/gtest.h>

#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "tests/support/temp_dir.h"

namespace plat::ui {
namespace {

using automation::WindowDriver;
using automation::WindowMatch;

class FolderBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("Backups/2024/readme.txt", "x");
    dir.Write("Backups/notes.txt", "x");
    std::filesystem::create_directories(dir / "archive");
    root = dir.path().filename().string();
  }
  nimba::test::TempDir dir;
  std::string root;
  automation::Automation ui{automation::ReportToGoogleTest()};
};

TEST_F(FolderBrowserTest, ReturnsTheChosenFolder) {
  ui.Once(WindowMatch::Title("Browse for Folder"), [&](WindowDriver& w) {
    EXPECT_EQ(w.Control(kBrowseTitleId).Text(), "Select GPO Backup Directory:");
    automation::ControlDriver tree = w.Control(kBrowseTreeId);
    // Backups has not been expanded yet, so its children are not listed. Ignoring case, archive
    // sorts before Backups.
    EXPECT_EQ(tree.TreePaths(),
              (std::vector<std::string>{root, root + "/archive", root + "/Backups"}))
        << "folders only, sorted ignoring case, below an opened root";
    EXPECT_FALSE(w.Control(kIdOk).Enabled()) << "nothing chosen yet";
    EXPECT_TRUE(tree.ExpandTreeItem(root + "/Backups"));
    EXPECT_TRUE(tree.SelectTreeItem(root + "/Backups/2024"));
    EXPECT_TRUE(w.Click(kIdOk));
  });
  const auto chosen = BrowseForFolder(
      kNoWindow, FolderBrowserOptions{"Select GPO Backup Directory:", 0x4009, dir.path()});
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir / "Backups" / "2024");
}

TEST_F(FolderBrowserTest, FilesAreShownButCannotBeChosen) {
  ui.Once(WindowMatch::Title("Browse for Folder"), [&](WindowDriver& w) {
    automation::ControlDriver tree = w.Control(kBrowseTreeId);
    tree.ExpandTreeItem(root + "/Backups");
    EXPECT_NE(tree.FindTreeItem(root + "/Backups/notes.txt"), 0u);
    tree.SelectTreeItem(root + "/Backups/notes.txt");
    // Clicking the disabled OK fails, so the dialog stays open.
    EXPECT_FALSE(w.Click(kIdOk));
    tree.SelectTreeItem(root);
    EXPECT_TRUE(w.Control(kIdOk).Enabled());
    EXPECT_TRUE(w.Click(kIdCancel));
  });
  EXPECT_EQ(BrowseForFolder(kNoWindow, FolderBrowserOptions{"Pick", browse_flags::kIncludeFiles,
                                                            dir.path()}),
            std::nullopt);
}

// The missing folder cannot be listed, so the tree holds only the root, labelled by its file name.
// Closing the dialog gives nullopt.
TEST_F(FolderBrowserTest, AMissingRootShowsOnlyItself) {
  ui.Once(WindowMatch::Title("Browse for Folder"), [&](WindowDriver& w) {
    EXPECT_EQ(w.Control(kBrowseTreeId).TreePaths(), std::vector<std::string>{"gone"});
    w.Close();
  });
  EXPECT_EQ(BrowseForFolder(kNoWindow, FolderBrowserOptions{"Pick", 0, dir / "gone"}),
            std::nullopt);
}

}  // namespace
}  // namespace plat::ui
