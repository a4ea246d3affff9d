/*
 * Tests the combo box inside a sample dialog, driving it both directly and through the automation
 * driver. The first test covers a drop-down list: choosing items, the window text following the
 * choice, lookups by prefix and exact text, and that deleting the chosen item clears it. The
 * second covers a sorted drop-down with an editable field: item order, what typing keeps, and the
 * command it sends to the parent.
 */
#include "platform/ui/combo_box_control.h"

#include "platform/ui/ui_test_fixture.h"

namespace plat::ui {
namespace {

using namespace plat::ui::test;
using ComboBoxTest = SampleDialogTest;

TEST_F(ComboBoxTest, DropDownListChoosesButTakesNoTyping) {
  ComboBoxControl* combo = dlg.ComboBox(kCombo);
  for (const char* t : {"GPO Name", "GPO GUID", "Registry"}) combo->AddString(t);
  EXPECT_EQ(combo->GetCurSel(), kNoItem);
  EXPECT_TRUE(Control(kCombo).SelectText("Registry"));
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_EQ(dlg.ItemText(kCombo), "Registry");
  // "Registry" is already item 2, so choosing it again leaves the choice unchanged.
  EXPECT_TRUE(Control(kCombo).Select(2));  // the same choice again: no notification
  // So the log holds exactly one selection-change command from control 150, the one from the first
  // choice.
  EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "command 150 1"), 1);
  // A drop-down list has no editable field, so typing into it fails.
  EXPECT_FALSE(Control(kCombo).Type("typed"));
  EXPECT_TRUE(combo->SetCurSel(kNoItem));
  EXPECT_EQ(dlg.ItemText(kCombo), "");
  // The search starts from the beginning at -1. "gpo g" matches "GPO GUID" despite the different
  // case, so the result is index 1.
  EXPECT_EQ(combo->SelectString(-1, "gpo g"), 1);
  // On a drop-down list, setting the text only chooses an existing item; with no matching item it
  // fails.
  EXPECT_FALSE(dlg.SetItemText(kCombo, "no such item"));
  EXPECT_TRUE(dlg.SetItemText(kCombo, "gpo name"));
  // "gpo name" matched "GPO Name" despite the case difference and chose item 0.
  EXPECT_EQ(combo->GetCurSel(), 0);
  // Deleting the chosen item clears the choice.
  combo->DeleteString(0);
  EXPECT_EQ(combo->GetCurSel(), kNoItem);
  EXPECT_EQ(dlg.ItemText(kCombo), "");
}

TEST_F(ComboBoxTest, SortedDropDownWithTypingKeepsWhatWasTyped) {
  res::DialogTemplate t = SmallTemplate("Combo");
  // A drop-down with the sort style: an editable field over a sorted list.
  t.controls.push_back(TemplateLine(300, cc::kComboBox, "", st::kCbsDropDown | st::kCbsSort));
  LoggingDialog d(t);
  ASSERT_TRUE(d.Create());
  WindowSystem::Get().Show(d.hwnd());
  ComboBoxControl* combo = d.ComboBox(300);
  combo->AddString("c:\\b");
  combo->AddString("C:\\A");
  // "C:\A" was added second but sorts before "c:\b".
  EXPECT_EQ(combo->Text(0), "C:\\A");
  automation::ControlDriver field = automation::WindowDriver(d.hwnd()).Control(300);
  // Typing succeeds on an editable field, but everything from the newline on is dropped.
  EXPECT_TRUE(field.Type("d:\\new\nignored"));
  EXPECT_EQ(field.Text(), "d:\\new");
  // Typed text chooses no item, even into a combo that has items.
  EXPECT_EQ(combo->GetCurSel(), kNoItem);
  // The typed change reaches the parent as exactly one command with code 5 from control 300.
  EXPECT_EQ(std::count(d.log.begin(), d.log.end(), "command 300 5"), 1);
}

}  // namespace
}  // namespace plat::ui
