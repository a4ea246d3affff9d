/*
 * Exercises buttons through the sample dialog fixture and the automation drivers: radio groups
 * clearing only their own members, automatic versus manual check boxes, three-state cycling, and
 * the dialog's program-side check calls.
 */
#include "platform/ui/button_control.h"

#include "platform/ui/ui_test_fixture.h"

namespace plat::ui {
namespace {

using namespace plat::ui::test;
using ButtonTest = SampleDialogTest;

TEST_F(ButtonTest, AutoRadioClearsOnlyTheOthersOfItsGroup) {
  ASSERT_TRUE(Control(kRadioX).Click());
  ASSERT_TRUE(Control(kRadioA).Click());
  EXPECT_EQ(Control(kRadioA).Checked(), kChecked);
  ASSERT_TRUE(Control(kRadioC).Click());
  EXPECT_EQ(Control(kRadioA).Checked(), kUnchecked);
  EXPECT_EQ(Control(kRadioB).Checked(), kUnchecked);
  EXPECT_EQ(Control(kRadioC).Checked(), kChecked);
  EXPECT_EQ(Control(kRadioX).Checked(), kChecked) << "the next group starts at X";
  // Every click tells the parent, also on an already checked radio button.
  ASSERT_TRUE(Control(kRadioC).Click());
  EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "command 122 0"), 2);
}

TEST_F(ButtonTest, AutomaticCheckBoxTogglesAManualOneLeavesItToTheProgram) {
  EXPECT_TRUE(Control(kAutoCheck).Check(true));
  EXPECT_EQ(Control(kAutoCheck).Checked(), kChecked);
  EXPECT_TRUE(Control(kAutoCheck).Check(false));
  EXPECT_EQ(Control(kAutoCheck).Checked(), kUnchecked);

  // A manual box does not change on click, so Check reports false. Both clicks on it still sent a
  // command, which the count of two below confirms.
  EXPECT_FALSE(Control(kManualCheck).Check(true)) << "nobody checks it in response";
  EXPECT_EQ(Control(kManualCheck).Checked(), kUnchecked);
  EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "command 111 0"), 2);
  EXPECT_TRUE(dlg.CheckButton(kManualCheck, kChecked));
  EXPECT_EQ(Control(kManualCheck).Checked(), kChecked);
}

TEST_F(ButtonTest, ThreeStateBoxesCycleAndTwoStateBoxesRefuseTheThirdState) {
  res::DialogTemplate t = SmallTemplate("Three");
  t.controls.push_back(Button(300, "&Three", st::kBsAuto3State));
  Dialog three(t);
  ASSERT_TRUE(three.Create());
  // The new dialog is shown first, because actions on hidden controls are refused.
  WindowSystem::Get().Show(three.hwnd());
  automation::ControlDriver box = automation::WindowDriver(three.hwnd()).Control(300);
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(box.Click());
    seen.push_back(box.Checked());
  }
  // Starting unchecked, three clicks step through checked, indeterminate and back to unchecked.
  EXPECT_EQ(seen, (std::vector<int>{kChecked, kIndeterminate, kUnchecked}));

  // On a two-state box, kIndeterminate is accepted but stored as kChecked. A push button, and a
  // state of 5, are both refused.
  EXPECT_TRUE(dlg.CheckButton(kAutoCheck, kIndeterminate));
  EXPECT_EQ(dlg.IsButtonChecked(kAutoCheck), kChecked);
  EXPECT_FALSE(dlg.CheckButton(kAction, kChecked)) << "a push button has no check";
  EXPECT_FALSE(dlg.CheckButton(kAutoCheck, 5));
}

}  // namespace
}  // namespace plat::ui
