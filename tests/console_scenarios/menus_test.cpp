// Context menus and the Action menu built from the snap-in's items, their commands, status-bar
// texts, and commands that fail.
#include "tests/console_scenarios/console_fixture.h"

namespace mconsole::testing {
namespace {

using namespace plat;

TEST_F(ConsoleScenario, TheContextMenuHoldsTheSnapinsItemsInTheirPlacesAndTheEnabledVerbs) {
  AddAndExpandSample();
  EXPECT_EQ(console_->ContextMenu(Under("Folder A")),
            (std::vector<std::string>{"Add Item", "Grayed Item (grayed)", "New/Folder", "All Tasks/Fail",
                                      "View/Detailed (checked)", "Copy", "Refresh", "Properties", "Help"}));
  EXPECT_EQ(console_->ActionMenu(), console_->ContextMenu(Under("Folder A"))) << "the same items";
  EXPECT_EQ(console_->ContextMenu(Under("Web Page")), (std::vector<std::string>{"Copy", "Help"}));
}

TEST_F(ConsoleScenario, CommandsReachTheSnapinWithTheirItemAndLeaveNoHelpTextBehind) {
  AddAndExpandSample();
  ASSERT_TRUE(console_->ContextCommand(Under("Folder B"), "Copy"));
  ASSERT_FALSE(console_->Status().empty()) << "the console's own command says what it did";
  ASSERT_TRUE(console_->ContextCommand(Under("Folder A"), "Add Item"));
  EXPECT_TRUE(HasEvent("Command 100 Folder A"));
  // The item's help text ("Adds an item to this folder") is for while it is highlighted; once
  // the menu has closed, neither it nor the message of the command before stays.
  EXPECT_EQ(console_->Status(), "");
  EXPECT_EQ(console_->ResultRows().size(), 3u);
  EXPECT_FALSE(console_->ContextCommand(Under("Folder A"), "Grayed Item")) << "grayed items cannot be chosen";

  ASSERT_TRUE(console_->ActionCommand("Folder"));
  ASSERT_TRUE(console_->ActionCommand("Folder"));
  EXPECT_EQ(console_->TreePaths()[2], Under("Folder A/New Folder 2")) << "inserted as the first child";
  EXPECT_EQ(console_->TreePaths()[3], Under("Folder A/New Folder 1"));
  // The selected folder's list shows them as the tree does, before its own items.
  std::vector<std::string> names;
  for (const auto& row : console_->ResultRows()) names.push_back(row.at(0));
  EXPECT_EQ(names, (std::vector<std::string>{"New Folder 2", "New Folder 1", "alpha", "beta", "item 3"}));
}

TEST_F(ConsoleScenario, AFailingCommandIsToldToTheUser) {
  AddAndExpandSample();
  ui_.AnswerMessageBox("could not carry out \"Fail\"", ui::kIdOk);
  ASSERT_TRUE(console_->ContextCommand(Under("Folder A"), "Fail"));
  ASSERT_EQ(ui_.MessageBoxTexts().size(), 1u);
  EXPECT_NE(ui_.MessageBoxTexts()[0].find("Unspecified error"), std::string::npos);
  EXPECT_TRUE(console_->console().running());
}

TEST_F(ConsoleScenario, ResultRowsHaveTheirOwnMenusAndVerbs) {
  AddAndExpandSample();
  ASSERT_TRUE(console_->Select(Under("Folder A")));
  ASSERT_TRUE(console_->ResultContextCommand(0, "Delete"));
  EXPECT_TRUE(HasEvent("Notify SELECT alpha"));
  EXPECT_TRUE(HasEvent("Notify DELETE alpha"));
  EXPECT_EQ(console_->ResultRows(), (std::vector<std::vector<std::string>>{{"beta", "2"}}));
}

}  // namespace
}  // namespace mconsole::testing
