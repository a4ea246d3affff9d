/*
 * Shows real message boxes under the automation harness. Each test registers a one-shot callback
 * with ui.Once before calling MessageBox, because the modal run blocks until something answers or
 * closes the box. The checks cover button sets and their order, icons, text and title, closing,
 * the Enter key, the owner's enabled state, and failure without a display.
 */
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/ui_test_support.h"

namespace plat::ui {
namespace {

using automation::WindowDriver;
using automation::WindowMatch;

class MessageBoxTest : public ::testing::Test {
 protected:
  automation::Automation ui{automation::ReportToGoogleTest()};
};

// Each case presses a different button, showing that the result is the pressed id.
TEST_F(MessageBoxTest, ReturnsThePressedButton) {
  struct Case {
    std::uint32_t type;
    std::vector<int> buttons;
    int pressed;
  };
  const Case cases[] = {
      {mb::kOk, {kIdOk}, kIdOk},
      {mb::kOkCancel, {kIdOk, kIdCancel}, kIdCancel},
      {mb::kYesNo, {kIdYes, kIdNo}, kIdNo},
      {mb::kYesNoCancel, {kIdYes, kIdNo, kIdCancel}, kIdYes},
      {mb::kRetryCancel, {kIdRetry, kIdCancel}, kIdRetry},
      {mb::kAbortRetryIgnore, {kIdAbort, kIdRetry, kIdIgnore}, kIdIgnore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The driver sees the buttons in the order MessageBoxWindow::buttons gives them.
    ui.Once(WindowMatch::Kind(WindowKind::kMessageBox), [&](WindowDriver& w) {
      EXPECT_EQ(w.Buttons(), c.buttons);
      EXPECT_TRUE(w.Answer(c.pressed));
    });
    EXPECT_EQ(MessageBox(kNoWindow, "text", "caption", c.type), c.pressed);
  }
}

TEST_F(MessageBoxTest, ShowsTextCaptionAndIcon) {
  struct Case {
    std::uint32_t type;
    MessageIcon icon;
  };
  const Case cases[] = {{mb::kIconError, MessageIcon::kError},
                        {mb::kIconWarning, MessageIcon::kWarning},
                        {mb::kIconInformation, MessageIcon::kInformation},
                        {mb::kIconQuestion | mb::kYesNo, MessageIcon::kQuestion},
                        {mb::kOk, MessageIcon::kNone}};
  for (const Case& c : cases) {
    ui.Once(WindowMatch::Kind(WindowKind::kMessageBox), [&](WindowDriver& w) {
      EXPECT_EQ(w.Icon(), c.icon);
      // Answering the first button, whichever it is, ends each run.
      w.Answer(w.Buttons().front());
    });
    MessageBox(kNoWindow, "Backup completed", "GPO Backup", c.type);
  }
  ui.AnswerMessageBox("Please check", kIdOk);
  EXPECT_EQ(MessageBox(kNoWindow,
                       u"Unable to retrieve Domain Information.\nPlease check if you have logged on "
                       u"to the Domain.",
                       u"NIMBA 2000"),
            kIdOk);
  // The caption and the text, newline included, come back exactly as passed.
  const automation::ShownWindow& last = ui.History().back();
  EXPECT_EQ(last.title, "NIMBA 2000");
  EXPECT_EQ(last.text,
            "Unable to retrieve Domain Information.\nPlease check if you have logged on to the "
            "Domain.");
}

TEST_F(MessageBoxTest, ClosingCountsAsCancelOrOkAndIsRefusedForYesNo) {
  struct Case {
    std::uint32_t type;
    bool closes;
    int result;
  };
  const Case cases[] = {
      {mb::kOk, true, kIdOk},
      {mb::kOkCancel, true, kIdCancel},
      {mb::kYesNoCancel, true, kIdCancel},
      {mb::kYesNo, false, kIdYes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ui.Once(WindowMatch::Kind(WindowKind::kMessageBox), [&](WindowDriver& w) {
      // Close alone ends the OK, OK/Cancel and Yes/No/Cancel boxes. The Yes/No box stays open
      // through both Close and Escape.
      w.Close();
      w.PressKey(key::kEscape);
      // A box that cannot be closed still needs its answer.
      if (!c.closes) w.Answer(kIdYes);
    });
    EXPECT_EQ(MessageBox(kNoWindow, "Are you sure?", "Delete Group Policy Object", c.type),
              c.result);
  }
}

TEST_F(MessageBoxTest, EnterPressesTheDefaultButton) {
  struct Case {
    std::uint32_t type;
    int result;
  };
  // Without a default-button bit the first button is the default. kDefButton3 on a one-button box
  // clamps to OK.
  for (const Case& c : {Case{mb::kYesNo, kIdYes}, Case{mb::kYesNo | mb::kDefButton2, kIdNo},
                        Case{mb::kYesNoCancel | mb::kDefButton3, kIdCancel},
                        Case{mb::kOk | mb::kDefButton3, kIdOk}}) {
    ui.Once(WindowMatch::Kind(WindowKind::kMessageBox),
            [](WindowDriver& w) { EXPECT_TRUE(w.PressKey(key::kEnter)); });
    EXPECT_EQ(MessageBox(kNoWindow, "?", "", c.type), c.result);
  }
}

TEST_F(MessageBoxTest, OwnerIsDisabledWhileTheBoxRuns) {
  Dialog owner(test::SmallTemplate("Search GPO"));
  ASSERT_TRUE(owner.Create());
  WindowSystem::Get().Show(owner.hwnd());
  ui.Once(WindowMatch::MessageBoxWith("Please add Search Criteria"), [&](WindowDriver& w) {
    // The owner is disabled while the modal run lasts and is enabled again once MessageBox
    // returns.
    EXPECT_FALSE(IsWindowEnabled(owner.hwnd()));
    w.Answer(kIdOk);
  });
  EXPECT_EQ(MessageBox(owner.hwnd(), "Please add Search Criteria", ""), kIdOk);
  EXPECT_TRUE(WindowSystem::Get().Find(owner.hwnd())->enabled());
}

TEST_F(MessageBoxTest, WithoutADisplayTheBoxFailsAtOnce) {
  // SetDisplay returns the previous display so it can be restored. With no display the run fails,
  // MessageBox returns 0, and no top-level window is left behind.
  Display* previous = WindowSystem::Get().SetDisplay(nullptr);
  EXPECT_EQ(MessageBox(kNoWindow, "nobody sees this", "", mb::kYesNo), 0);
  WindowSystem::Get().SetDisplay(previous);
  EXPECT_TRUE(WindowSystem::Get().TopLevelWindows().empty());
}

}  // namespace
}  // namespace plat::ui
