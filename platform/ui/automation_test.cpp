/*
 * Tests the automation display through its failure reports and handler bookkeeping: unexpected
 * modal windows, windows left open, handler order and counts, missing-window lookups, popup and
 * menu-bar commands, busy-cursor records, and how nested Automation objects install and restore
 * the display. The fixture collects failures in a vector, so each test can check the exact
 * messages instead of failing.
 */
#include "platform/ui/automation.h"

#include <gtest/gtest.h>

#include "platform/ui/automation_gtest.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/wait_cursor.h"

namespace plat::ui {
namespace {

using automation::Automation;
using automation::WindowDriver;
using automation::WindowMatch;
using namespace plat::ui::test;

res::MenuItem MenuCommand(const char* text, std::uint32_t id) {
  res::MenuItem item;
  item.text = text;
  item.id = id;
  return item;
}

// Failures are what these tests look at: collect them instead of failing the test.
class AutomationTest : public ::testing::Test {
 protected:
  std::vector<std::string> failures;
  // The lambda captures this and pushes into failures, which must therefore be declared before ui;
  // members are initialised in declaration order.
  Automation ui{[this](const std::string& m) { failures.push_back(m); }};
};

TEST_F(AutomationTest, AnUnexpectedModalWindowFailsInsteadOfHanging) {
  // With no handler registered, the message box returns 0 at once and is reported as a failure
  // naming its title and text, and no top-level window is left behind.
  EXPECT_EQ(MessageBox(kNoWindow, "Cannot access Server.", "NIMBA 2000", mb::kOk), 0);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("unexpected modal messagebox \"NIMBA 2000\""), std::string::npos)
      << failures[0];
  EXPECT_NE(failures[0].find("Cannot access Server."), std::string::npos);
  EXPECT_TRUE(WindowSystem::Get().TopLevelWindows().empty());
}

TEST_F(AutomationTest, AWindowLeftOpenByItsHandlerFails) {
  Dialog dlg(SmallTemplate("Lingering"), 77);
  // The handler only types into control 206 and never closes the dialog, so DoModal returns
  // kModalFailed and exactly one failure is recorded.
  ui.Once(WindowMatch::Template(77), [](WindowDriver& w) { w.Type(206, "but no OK"); });
  EXPECT_EQ(dlg.DoModal(), kModalFailed);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("still open after its handler ran"), std::string::npos);
}

TEST_F(AutomationTest, HandlersAnswerInOrderUntilTheirCountIsUsed) {
  // Handlers for the same message are used in registration order: the first answers No once, the
  // second answers Yes once, and after that the OnWindow handler answers each of the remaining
  // three boxes.
  ui.AnswerMessageBox("Are you sure", kIdNo);
  ui.AnswerMessageBox("Are you sure", kIdYes);
  ui.OnWindow(WindowMatch::Kind(WindowKind::kMessageBox), [](WindowDriver& w) { w.Answer(kIdOk); });
  ui.Once(WindowMatch::Title("Never shown"), [](WindowDriver&) {});
  EXPECT_EQ(MessageBox(kNoWindow, "Are you sure?", "", mb::kYesNo), kIdNo);
  EXPECT_EQ(MessageBox(kNoWindow, "Are you sure?", "", mb::kYesNo), kIdYes);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(MessageBox(kNoWindow, "Done", "", mb::kOk), kIdOk);
  EXPECT_TRUE(failures.empty());
  // A Once handler that never matched is listed with its remaining count, and this does not count
  // as a failure.
  EXPECT_EQ(ui.UnusedHandlers(), std::vector<std::string>{"title \"Never shown\" (1 of 1 left)"});
  EXPECT_EQ(ui.MessageBoxTexts(),
            (std::vector<std::string>{"Are you sure?", "Are you sure?", "Done", "Done", "Done"}));
  EXPECT_TRUE(ui.History().front().modal);
}

TEST_F(AutomationTest, GetReportsAMissingWindowWithTheOpenOnes) {
  Dialog open(SmallTemplate("Open"), 5);
  ASSERT_TRUE(open.Create());
  // Get on a missing window returns an empty driver and records a failure that lists the open
  // windows in DescribeWindow's form.
  WindowDriver missing = ui.Get(WindowMatch::Title("Elsewhere"));
  EXPECT_FALSE(missing.exists());
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("dialog \"Open\" (template 5)"), std::string::npos) << failures[0];
  EXPECT_EQ(ui.Get(WindowMatch::Template(5)).hwnd(), open.hwnd());
}

TEST_F(AutomationTest, PopupMenusReturnTheChosenCommand) {
  res::MenuItem popup;
  popup.text = "TASK";
  popup.popup = true;
  res::MenuItem search = MenuCommand("&Search Group Policy", 32777);
  res::MenuItem print = MenuCommand("Print Report", 32773);
  print.grayed = true;
  res::MenuItem separator;
  separator.separator = true;
  popup.children = {search, separator, print};

  ui.Once(WindowMatch::Kind(WindowKind::kPopupMenu), [](WindowDriver& w) {
    // Inside the popup's handler a grayed item and an id that is not in the menu are both refused
    // before the real choice, whose id TrackPopupMenu then returns. Escape closes the second popup
    // with 0.
    EXPECT_FALSE(w.ChooseMenu(32773)) << "grayed";
    EXPECT_FALSE(w.ChooseMenu(1)) << "not in the menu";
    EXPECT_TRUE(w.ChooseMenu(32777));
  });
  EXPECT_EQ(TrackPopupMenu(popup, kNoWindow), 32777u);
  ui.Once(WindowMatch::Kind(WindowKind::kPopupMenu),
          [](WindowDriver& w) { EXPECT_TRUE(w.PressKey(key::kEscape)); });
  EXPECT_EQ(TrackPopupMenu(popup, kNoWindow), 0u);
  EXPECT_TRUE(failures.empty());
}

TEST_F(AutomationTest, MenuBarCommandsReachTheWindowUnlessGrayed) {
  struct Frame : Dialog {
    Frame() : Dialog(SmallTemplate("Console")) { OnClicked(32783, &Frame::OnConnect); }
    void OnConnect() { ++connects; }
    int connects = 0;
  } frame;
  ASSERT_TRUE(frame.Create());
  WindowSystem::Get().Show(frame.hwnd());
  res::MenuItem action = MenuCommand("&Action", 0);
  action.popup = true;
  action.children = {MenuCommand("Connect to Domain...", 32783)};
  WindowSystem::Get().Find(frame.hwnd())->SetMenu(res::Menu{{action}});
  WindowDriver w(frame.hwnd());
  EXPECT_TRUE(w.ChooseMenu(32783));
  EXPECT_EQ(frame.connects, 1);
  // After SetMenuItemState(32783, true, false) the same command is refused, and OnConnect's count
  // stays at 1.
  WindowSystem::Get().Find(frame.hwnd())->SetMenuItemState(32783, true, false);
  EXPECT_FALSE(w.ChooseMenu(32783));
  EXPECT_EQ(frame.connects, 1);
}

TEST_F(AutomationTest, BusyCursorChangesAreRecorded) {
  struct Busy : Dialog {
    Busy() : Dialog(SmallTemplate("Backup")) { OnClicked(kIdOk, &Busy::OnOk); }
    void OnOk() {
      {
        // The WaitCursor's scope ends before EndDialog, so exactly one change on and one off is
        // recorded, and the display is not busy afterwards.
        WaitCursor wait;
        busy_inside = WindowSystem::Get().busy();
      }
      EndDialog(kIdOk);
    }
    bool busy_inside = false;
  } dlg;
  ui.Once(WindowMatch::Title("Backup"), [](WindowDriver& w) { w.Click(kIdOk); });
  EXPECT_EQ(dlg.DoModal(), kIdOk);
  EXPECT_TRUE(dlg.busy_inside);
  EXPECT_EQ(ui.BusyChanges(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(ui.busy());
}

// While alive, each Automation is the display. A nested one starts with no top-level windows,
// which removes the outer one's dialog so its handle reads kNoWindow. Each destruction puts back
// the display that was current before it.
TEST(AutomationLifetime, PutsThePreviousDisplayBackAndLeavesNoWindows) {
  Display* before = WindowSystem::Get().display();
  {
    Automation ui;
    EXPECT_EQ(WindowSystem::Get().display(), &ui);
    auto* leftover = new Dialog(SmallTemplate("Leftover"));
    ASSERT_TRUE(leftover->Create());
    {
      Automation nested;
      EXPECT_TRUE(WindowSystem::Get().TopLevelWindows().empty()) << "a fresh start";
      EXPECT_EQ(leftover->hwnd(), kNoWindow);
    }
    EXPECT_EQ(WindowSystem::Get().display(), &ui);
    // The Dialog object was allocated with new, so it is still deleted here even though its window
    // is already gone.
    delete leftover;
  }
  EXPECT_EQ(WindowSystem::Get().display(), before);
}

}  // namespace
}  // namespace plat::ui
