/*
 * Drives property sheets and wizards through the UI automation driver. Each test queues a callback
 * with ui.Once against the window whose title matches; the callback clicks or presses keys there,
 * and the test then checks what DoModal returned. TestPage records each notification it receives
 * as "name event" in the fixture's shared log, and its public fields decide how it answers, so
 * tests can compare the exact order of notifications. The two fixture pages have template ids 1003
 * and 105, which the wizard test uses to jump between pages.
 */
#include "platform/ui/property_sheet.h"

#include <gtest/gtest.h>

#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "platform/ui/ui_test_support.h"

namespace plat::ui {
namespace {

using automation::WindowDriver;
using automation::WindowMatch;
using namespace plat::ui::test;

constexpr std::uint32_t kBlock = 276;
constexpr std::uint32_t kField = 219;

// Each page has a check box, which TestPage wires to SetModified, and an edit field; the caption
// becomes the tab title.
res::DialogTemplate PageTemplate(const char* caption) {
  res::DialogTemplate t;
  t.caption = caption;
  t.style = st::kChild;
  t.cx = 245;
  t.cy = 175;
  t.controls = {Button(kBlock, "Block Policy Inheritance", st::kBsAutoCheckBox),
                TemplateLine(kField, cc::kEdit, "", st::kTabStop)};
  return t;
}

// A page that writes what the sheet tells it into a shared log, and answers as told.
class TestPage : public PropertyPage {
 public:
  // An id of 0 is used for pages that no test looks up by template id.
  TestPage(const char* name, std::vector<std::string>& log, std::uint32_t id = 0)
      : PropertyPage(PageTemplate(name), id), name_(name), log_(log) {
    OnClicked(kBlock, &TestPage::OnBlock);
    OnApply(&TestPage::Apply);
    OnSetActive(&TestPage::SetActive);
    OnKillActive(&TestPage::KillActive);
    OnReset(&TestPage::Reset);
    OnHelp(&TestPage::Help);
    OnQueryCancel(&TestPage::QueryCancel);
    OnWizardNext(&TestPage::Next);
    OnWizardBack(&TestPage::Back);
    OnWizardFinish(&TestPage::Finish);
  }

  bool accept_apply = true;
  bool may_leave = true;
  bool may_cancel = true;
  bool may_finish = true;
  int next_answer = 0;
  // When nonzero, set-active passes these bits to SetWizardButtons, overriding the sheet's
  // defaults.
  std::uint32_t buttons_on_activate = 0;

 private:
  void Note(const std::string& what) { log_.push_back(name_ + " " + what); }
  void OnBlock() { SetModified(); }
  bool Apply() { Note("apply"); return accept_apply; }
  void SetActive() {
    Note("setactive");
    if (buttons_on_activate) SetWizardButtons(buttons_on_activate);
  }
  bool KillActive() { Note("killactive"); return may_leave; }
  void Reset() { Note("reset"); }
  void Help() { Note("help"); }
  bool QueryCancel() { Note("querycancel"); return may_cancel; }
  // Returns next_answer: 0 moves to the neighbouring page, kStay keeps the page, and a template id
  // jumps to that page.
  int Next() { Note("next"); return next_answer; }
  // Back always answers 0, which means the previous page.
  int Back() { Note("back"); return 0; }
  bool Finish() { Note("finish"); return may_finish; }

  std::string name_;
  std::vector<std::string>& log_;
};

class PropertySheetTest : public ::testing::Test {
 protected:
  automation::Automation ui{automation::ReportToGoogleTest()};
  std::vector<std::string> log;
  // The pages live in the fixture and outlive each sheet, as the AddPage overload for pages kept
  // by the caller requires.
  TestPage gpo{"Group Policy", log, 1003};
  TestPage object{"Object", log, 105};
};

TEST_F(PropertySheetTest, OkAppliesEveryPageShownAndCloses) {
  PropertySheet sheet("Sales Properties");
  sheet.AddPage(&gpo);
  sheet.AddPage(&object);
  ui.Once(WindowMatch::Title("Sales Properties"), [&](WindowDriver& w) {
    EXPECT_EQ(w.PageTitles(), (std::vector<std::string>{"Group Policy", "Object"}));
    EXPECT_EQ(w.ActivePage(), 0);
    EXPECT_FALSE(w.Control(kIdApply).Enabled());
    EXPECT_TRUE(w.Click(kIdOk));
  });
  EXPECT_EQ(sheet.DoModal(), 1);
  // OK asks the current page for kill-active before any apply.
  EXPECT_EQ(log, (std::vector<std::string>{"Group Policy setactive", "Group Policy killactive",
                                           "Group Policy apply"}))
      << "the Object page was never shown, so it has nothing to apply";
}

TEST_F(PropertySheetTest, AChangedPageEnablesApplyWhichAppliesWithoutClosing) {
  PropertySheet sheet("Sheet");
  sheet.AddPage(&gpo);
  sheet.AddPage(&object);
  ui.Once(WindowMatch::Title("Sheet"), [&](WindowDriver& w) {
    // Checking the box marks Group Policy as changed, which enables Apply.
    EXPECT_TRUE(w.Check(kBlock));
    EXPECT_TRUE(w.Control(kIdApply).Enabled());
    EXPECT_TRUE(w.SelectPage(1));
    EXPECT_EQ(w.Page().template_id(), 105u);
    log.clear();
    EXPECT_TRUE(w.Click(kIdApply));
    // Apply first asks the current page, Object, whether it may be left, then applies in page
    // order, since both pages have been created by now.
    EXPECT_EQ(log, (std::vector<std::string>{"Object killactive", "Group Policy apply",
                                             "Object apply"}));
    // A successful apply clears every change mark, so Apply is disabled again.
    EXPECT_FALSE(w.Control(kIdApply).Enabled());
    EXPECT_TRUE(w.exists());
    EXPECT_TRUE(w.Click(kIdCancel));
  });
  EXPECT_EQ(sheet.DoModal(), 1) << "changes were applied before the cancel";
}

TEST_F(PropertySheetTest, APageRefusingApplyKeepsTheSheetOpenOnThatPage) {
  gpo.accept_apply = false;
  PropertySheet sheet("Sheet");
  sheet.AddPage(&gpo);
  sheet.AddPage(&object);
  ui.Once(WindowMatch::Title("Sheet"), [&](WindowDriver& w) {
    EXPECT_TRUE(w.SelectPage(1));
    EXPECT_TRUE(w.Click(kIdOk));
    EXPECT_TRUE(w.exists());
    EXPECT_EQ(w.ActivePage(), 0) << "the refusing page comes to the front";
    // ApplyAll stops at the first page that refuses, so the later page gets no apply.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Object apply"), 0);
    gpo.accept_apply = true;
    // Enter presses the default OK button; with Group Policy now accepting, both pages apply.
    EXPECT_TRUE(w.PressKey(key::kEnter));
  });
  EXPECT_EQ(sheet.DoModal(), 1);
  EXPECT_EQ(log.back(), "Object apply");
}

TEST_F(PropertySheetTest, APageThatMayNotBeLeftKeepsItsTab) {
  gpo.may_leave = false;
  PropertySheet sheet("Sheet");
  sheet.AddPage(&gpo);
  sheet.AddPage(&object);
  ui.Once(WindowMatch::Title("Sheet"), [&](WindowDriver& w) {
    // Kill-active refuses, so the tab change is vetoed.
    w.SelectPage(1);
    EXPECT_EQ(w.ActivePage(), 0);
    // The same refusal stops OK before any apply.
    w.Click(kIdOk);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Group Policy apply"), 0);
    gpo.may_leave = true;
    w.Click(kIdOk);
  });
  EXPECT_EQ(sheet.DoModal(), 1);
}

TEST_F(PropertySheetTest, CancelAsksTheCurrentPageThenResetsThePagesShown) {
  gpo.may_cancel = false;
  PropertySheet sheet("Sheet", sheet_flags::kHasHelp);
  sheet.AddPage(&gpo);
  sheet.AddPage(&object);
  ui.Once(WindowMatch::Title("Sheet"), [&](WindowDriver& w) {
    // Help only notifies the current page, and the sheet stays open.
    EXPECT_TRUE(w.Click(kIdHelp));
    // Closing the window goes through Cancel, which this page refuses through query-cancel.
    EXPECT_TRUE(w.Close());
    EXPECT_TRUE(w.exists()) << "the page refused to be cancelled";
    gpo.may_cancel = true;
    log.clear();
    // Escape cancels; the expected log has no Object entry because that page was never created.
    EXPECT_TRUE(w.PressKey(key::kEscape));
  });
  EXPECT_EQ(sheet.DoModal(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"Group Policy querycancel", "Group Policy reset"}))
      << "a page never shown has nothing to reset";
}

TEST_F(PropertySheetTest, SheetWithoutApplyNowHasNoApplyButton) {
  PropertySheet sheet("Group Policy Property", sheet_flags::kNoApplyNow);
  sheet.AddPage(&gpo);
  ui.Once(WindowMatch::Title("Group Policy Property"), [](WindowDriver& w) {
    EXPECT_FALSE(w.Control(kIdApply).exists());
    // A Help button appears only with kHasHelp.
    EXPECT_FALSE(w.Control(kIdHelp).exists());
    w.Click(kIdOk);
  });
  EXPECT_EQ(sheet.DoModal(), 1);
}

TEST_F(PropertySheetTest, OwnedPagesGoWithTheSheet) {
  std::vector<std::string> owned_log;
  {
    PropertySheet sheet("Owned");
    // The sheet owns this page and deletes it along with itself; the log is declared outside the
    // block so it outlives the page.
    sheet.AddPage(std::make_unique<TestPage>("Owned", owned_log));
    ui.Once(WindowMatch::Title("Owned"), [](WindowDriver& w) { w.Click(kIdOk); });
    EXPECT_EQ(sheet.DoModal(), 1);
  }
  EXPECT_EQ(owned_log.back(), "Owned apply");
  PropertySheet empty("Empty");
  // A sheet without pages fails to build, so DoModal reports kModalFailed.
  EXPECT_EQ(empty.DoModal(), kModalFailed);
}

class WizardTest : public PropertySheetTest {};

TEST_F(WizardTest, NextBackAndFinish) {
  PropertySheet wizard("Choose Domain", sheet_flags::kWizard);
  wizard.AddPage(&gpo);
  wizard.AddPage(&object);
  ui.Once(WindowMatch::Title("Choose Domain"), [&](WindowDriver& w) {
    EXPECT_FALSE(w.Control(kIdTab).Visible()) << "a wizard shows one page at a time";
    // On the first of two pages the default buttons leave Back disabled and show Next instead of
    // Finish.
    EXPECT_FALSE(w.Control(kIdBack).Enabled());
    EXPECT_FALSE(w.Control(kIdFinish).Visible());
    // With the tab control hidden, selecting a tab cannot switch pages.
    EXPECT_FALSE(w.SelectPage(1));
    EXPECT_TRUE(w.Click(kIdNext));
    EXPECT_EQ(w.Page().template_id(), 105u);
    // On the last page the default buttons ask for Finish, which takes Next's place without
    // kWizardHasFinish.
    EXPECT_TRUE(w.Control(kIdFinish).Visible());
    EXPECT_TRUE(w.Click(kIdBack));
    EXPECT_EQ(w.Page().template_id(), 1003u);
    gpo.next_answer = PropertyPage::kStay;
    EXPECT_TRUE(w.Click(kIdNext));
    EXPECT_EQ(w.Page().template_id(), 1003u) << "the page kept the user";
    gpo.next_answer = 105;  // jump by template id
    // Enter presses the default Next button, and Next answers with template id 105.
    EXPECT_TRUE(w.PressKey(key::kEnter));
    EXPECT_EQ(w.Page().template_id(), 105u);
    object.may_finish = false;
    // The finish handler refuses, so the wizard stays open.
    EXPECT_TRUE(w.Click(kIdFinish));
    EXPECT_TRUE(w.exists());
    object.may_finish = true;
    // On the last page Finish is the default button, so Enter finishes.
    EXPECT_TRUE(w.PressKey(key::kEnter));
  });
  EXPECT_EQ(wizard.DoModal(), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Object apply"), 0)
      << "Finish is the page's to handle; apply is for sheets";
}

TEST_F(WizardTest, APageDisablesFinishAndCancelReturnsZero) {
  // kDisabledFinish alone shows Finish disabled and also leaves Back and Next disabled.
  gpo.buttons_on_activate = wizard_buttons::kDisabledFinish;
  PropertySheet wizard("Choose Domain", sheet_flags::kWizard | sheet_flags::kWizardHasFinish);
  wizard.AddPage(&gpo);
  ui.Once(WindowMatch::Title("Choose Domain"), [&](WindowDriver& w) {
    EXPECT_TRUE(w.Control(kIdFinish).Visible());
    EXPECT_FALSE(w.Control(kIdFinish).Enabled());
    // Clicking a disabled button fails.
    EXPECT_FALSE(w.Click(kIdFinish));
    EXPECT_TRUE(w.Click(kIdCancel));
  });
  // Cancel with nothing applied returns 0.
  EXPECT_EQ(wizard.DoModal(), 0);

  // DoModal resets its state, so the same wizard runs again, this time with the page enabling
  // Finish.
  gpo.buttons_on_activate = wizard_buttons::kFinish;
  ui.Once(WindowMatch::Title("Choose Domain"), [&](WindowDriver& w) {
    EXPECT_TRUE(w.Control(kIdFinish).Enabled());
    EXPECT_TRUE(w.Click(kIdFinish));
  });
  EXPECT_EQ(wizard.DoModal(), 1) << "a sheet object can run again";
}

}  // namespace
}  // namespace plat::ui
