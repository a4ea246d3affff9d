/*
 * Exercises Dialog end to end through the automation layer. ui.Once registers a script that runs
 * when a window matching a template id or title appears. The test then runs DoModal or Create and
 * checks the logged messages, results and window states. The tests cover message order, each way a
 * modal run ends, nested modal runs, template styles, input to disabled or hidden controls, item
 * functions on missing controls, tab order, loading templates from resources, and destroying the
 * window with its object.
 */
#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "platform/ui/button_control.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/ui_test_support.h"

namespace plat::ui {
namespace {

using automation::Automation;
using automation::WindowDriver;
using automation::WindowMatch;
using namespace plat::ui::test;

class DialogTest : public ::testing::Test {
 protected:
  // Automation failures are reported as Google Test failures of the running test.
  Automation ui{automation::ReportToGoogleTest()};
};

TEST_F(DialogTest, MessagesReachTheirHandlersInOrder) {
  // 500 is the template id that WindowMatch::Template(500) below looks for.
  LoggingDialog dlg(SampleTemplate(), 500);
  // Runs during initialisation and fills the list box and list view, so the script has items to
  // select and click.
  dlg.on_init = [](LoggingDialog& d) {
    d.ListBox(kSortedList)->AddString("beta");
    d.ListView(kList)->InsertColumn(0, "Name", 100);
    d.ListView(kList)->InsertItem(0, "row");
  };
  // The script runs once, inside DoModal, when the window built from template 500 appears.
  ui.Once(WindowMatch::Template(500), [](WindowDriver& w) {
    EXPECT_TRUE(w.Type(kName, "typed"));
    EXPECT_TRUE(w.Click(kAction));
    EXPECT_TRUE(w.Select(kSortedList, 0));
    EXPECT_TRUE(w.Control(kList).ClickItem(0));
    EXPECT_TRUE(w.Click(kIdOk));
  });
  EXPECT_EQ(dlg.DoModal(), kIdOk);
  // Each command or notify entry names the control id, then the code. Entries follow the order of
  // the script's actions, with init first and destroy last.
  const std::vector<std::string> expected = {
      "init",
      "command 101 768",  // edit changed
      "command 202 0",    // button clicked
      "command 140 1",    // selection changed
      "notify 160 -101",  // item changed (selected and focused)
      "notify 160 -2",    // click
      "command 1 0",
      "destroy",
  };
  EXPECT_EQ(dlg.log, expected);
  // DoModal has destroyed the window and the dialog no longer holds its handle.
  EXPECT_EQ(dlg.hwnd(), kNoWindow);
}

TEST_F(DialogTest, OkCancelCloseAndKeysEndTheDialog) {
  struct Case {
    const char* name;
    std::function<bool(WindowDriver&)> act;
    int result;
  };
  // Each case ends the dialog a different way and names the result it must give.
  const Case cases[] = {
      {"OK button", [](WindowDriver& w) { return w.Click(kIdOk); }, kIdOk},
      {"Cancel button", [](WindowDriver& w) { return w.Click(kIdCancel); }, kIdCancel},
      {"close box", [](WindowDriver& w) { return w.Close(); }, kIdCancel},
      {"Escape", [](WindowDriver& w) { return w.PressKey(key::kEscape); }, kIdCancel},
      {"Enter presses the default button", [](WindowDriver& w) { return w.PressKey(key::kEnter); },
       kIdOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own dialog and its own one-shot script, matched by title.
    Dialog dlg(SmallTemplate("New Group Policy"), 1000);
    ui.Once(WindowMatch::Title("New Group Policy"),
            [&](WindowDriver& w) { EXPECT_TRUE(c.act(w)); });
    EXPECT_EQ(dlg.DoModal(), c.result);
  }
}

TEST_F(DialogTest, CloseGoesThroughTheCancelHandler) {
  struct Guarded : Dialog {
    // The Cancel handler ends with 42, not kIdCancel. So a result of 42 proves the close box went
    // through it.
    Guarded() : Dialog(SmallTemplate("Guarded")) { OnClicked(kIdCancel, &Guarded::OnCancel); }
    void OnCancel() { EndDialog(42); }
  } dlg;
  ui.Once(WindowMatch::Title("Guarded"), [](WindowDriver& w) { w.Close(); });
  EXPECT_EQ(dlg.DoModal(), 42);
}

TEST_F(DialogTest, EndDialogWhileInitialisingNeverShowsTheDialog) {
  LoggingDialog dlg(SmallTemplate("Quick"));
  // EndDialog from the init handler ends the run with 7 before the dialog is shown. The automation
  // history stays empty, and only init and destroy are logged.
  dlg.on_init = [](LoggingDialog& d) { d.EndDialog(7); };
  EXPECT_EQ(dlg.DoModal(), 7);
  EXPECT_TRUE(ui.History().empty());
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"init", "destroy"}));
}

// The outer dialog opens an inner one from a button; the inner one's answer comes back to
// the outer handler, and the outer dialog takes no input while the inner one runs.
res::DialogTemplate WithAction(res::DialogTemplate t) {
  t.controls.push_back(Button(kAction, "&Action"));
  return t;
}

TEST_F(DialogTest, ModalRunsNestDisableTheirOwnerAndReturnTheirResults) {
  struct Outer : Dialog {
    Outer() : Dialog(WithAction(SmallTemplate("Outer")), 1) { OnClicked(kAction, &Outer::OnAction); }
    void OnAction() {
      Dialog inner(SmallTemplate("Inner"), 2);
      // The outer window owns the inner dialog, so the outer one is disabled until the inner run
      // ends. DoModal blocks inside this click handler meanwhile.
      inner_result = inner.DoModal(hwnd());
    }
    int inner_result = 0;
  } outer;

  ui.Once(WindowMatch::Title("Outer"), [&](WindowDriver& w) {
    EXPECT_TRUE(w.Click(kAction));  // runs the inner dialog to its end
    // The inner script pressed Cancel, and the click returned only after the inner run ended.
    EXPECT_EQ(outer.inner_result, kIdCancel);
    // Ending the inner run enabled its owner again.
    EXPECT_TRUE(w.Enabled());
    EXPECT_TRUE(w.Click(kIdOk));
  });
  ui.Once(WindowMatch::Title("Inner"), [&](WindowDriver& inner) {
    WindowDriver outer_window = *ui.Find(WindowMatch::Title("Outer"));
    EXPECT_FALSE(outer_window.Enabled());
    // Clicks on a disabled window fail.
    EXPECT_FALSE(outer_window.Click(kIdOk)) << "input behind a modal window";
    EXPECT_EQ(ui.Active().hwnd(), inner.hwnd());
    EXPECT_TRUE(inner.Click(kIdCancel));
  });
  EXPECT_EQ(outer.DoModal(), kIdOk);
  // History lists the windows in the order they appeared.
  ASSERT_EQ(ui.History().size(), 2u);
  EXPECT_EQ(ui.History()[0].title, "Outer");
  EXPECT_EQ(ui.History()[1].title, "Inner");
}

TEST_F(DialogTest, TemplateStylesAreHonoured) {
  LoggingDialog dlg(SampleTemplate());
  ASSERT_TRUE(dlg.Create());
  WindowDriver w(dlg.hwnd());
  EXPECT_FALSE(w.Control(kDisabledButton).Enabled());
  EXPECT_FALSE(w.Control(kHiddenButton).Visible());
  EXPECT_TRUE(dlg.Edit(kReadOnly)->read_only());
  EXPECT_TRUE(dlg.Edit(kPassword)->password());
  EXPECT_TRUE(dlg.ListBox(kSortedList)->sorted());
  EXPECT_TRUE(dlg.ListBox(kMultiList)->multiple_selection());
  EXPECT_FALSE(dlg.ListBox(kPlainList)->notifies());
  EXPECT_TRUE(dlg.ListView(kList)->report_view());
  EXPECT_TRUE(dlg.ListView(kList)->single_selection());
  EXPECT_TRUE(dlg.ListView(kList)->show_selection_always());
  EXPECT_TRUE(dlg.Button(kIdOk)->is_default());
  EXPECT_EQ(dlg.Button(kGroup)->button_kind(), ButtonKind::kGroupBox);
  EXPECT_EQ(w.Control(kIcon).Text(), "#101");
  EXPECT_EQ(w.Control(kIcon).kind(), WindowKind::kStatic);
  EXPECT_EQ(w.Control(kCombo).kind(), WindowKind::kComboBox);
  EXPECT_EQ(w.Control(kTree).kind(), WindowKind::kTreeView);
  EXPECT_EQ(w.Control(kAnimation).kind(), WindowKind::kAnimation);
  // Dialog units and the font stay as the template gives them.
  const Window* window = WindowSystem::Get().Find(dlg.hwnd());
  // The rectangle is in the template's dialog units, with no conversion.
  EXPECT_EQ(window->rect(), (Rect{0, 0, 300, 200}));
  EXPECT_EQ(window->font_name(), "MS Shell Dlg");
  // BuildDialog found OK as the first default push button.
  EXPECT_EQ(window->default_id(), static_cast<std::uint32_t>(kIdOk));
  // The init handler asked for the default focus: the first control that takes the tab key.
  EXPECT_EQ(window->focus(), dlg.Item(kName));
}

TEST_F(DialogTest, DisabledAndHiddenControlsIgnoreInput) {
  LoggingDialog dlg(SampleTemplate());
  ASSERT_TRUE(dlg.Create());
  WindowSystem::Get().Show(dlg.hwnd());
  WindowDriver w(dlg.hwnd());
  EXPECT_FALSE(w.Click(kDisabledButton));
  EXPECT_FALSE(w.Click(kHiddenButton));
  EXPECT_FALSE(w.Click(kGroup)) << "group boxes take no clicks";
  dlg.EnableItem(kName, false);
  // Typing into a disabled edit fails and leaves its text empty.
  EXPECT_FALSE(w.Type(kName, "x"));
  EXPECT_EQ(dlg.ItemText(kName), "");
  dlg.EnableItem(kName, true);
  dlg.ShowItem(kName, false);
  // A hidden control takes no typing either.
  EXPECT_FALSE(w.Type(kName, "x"));
  // No click command from control 200 reached the log.
  EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "command 200 0"), 0);
  // A disabled dialog takes nothing at all.
  EnableWindow(dlg.hwnd(), false);
  EXPECT_FALSE(w.Click(kAction));
  EXPECT_FALSE(w.Close());
}

TEST_F(DialogTest, DialogItemFunctionsAnswerSafelyForMissingItems) {
  LoggingDialog dlg(SampleTemplate());
  ASSERT_TRUE(dlg.Create());
  EXPECT_FALSE(dlg.SetItemText(999, "x"));
  EXPECT_EQ(dlg.ItemText(999), "");
  EXPECT_FALSE(dlg.EnableItem(999, true));
  EXPECT_EQ(dlg.ListBox(kName), nullptr) << "an edit is not a list box";
  // kRadioB is checked and the other radio buttons in range are cleared. The call returns true
  // because kRadioB lies within kRadioA..kRadioC.
  EXPECT_TRUE(dlg.CheckRadioButton(kRadioA, kRadioC, kRadioB));
  EXPECT_EQ(dlg.IsButtonChecked(kRadioB), kChecked);
  EXPECT_EQ(dlg.IsButtonChecked(kRadioA), kUnchecked);
  EXPECT_TRUE(dlg.SetTitle("Renamed"));
  EXPECT_EQ(dlg.Title(), "Renamed");
  dlg.DestroyWindow();
  // After DestroyWindow, hwnd_ is kNoWindow, so item lookups find nothing.
  EXPECT_FALSE(dlg.SetItemText(kName, "gone"));
  EXPECT_EQ(dlg.Edit(kName), nullptr);
}

TEST_F(DialogTest, NextItemFollowsTabStopsAndWraps) {
  res::DialogTemplate t = SmallTemplate("Tabs");  // label, edit 206, OK, Cancel
  Dialog dlg(t);
  ASSERT_TRUE(dlg.Create());
  const Hwnd edit = dlg.Item(206), ok = dlg.Item(kIdOk), cancel = dlg.Item(kIdCancel);
  // Tab order is child order: after the edit comes OK.
  EXPECT_EQ(dlg.NextItem(edit), ok);
  EXPECT_EQ(dlg.NextItem(cancel), edit) << "wraps round, skipping the label";
  // Going back from the edit (index 1) lands on the label, which is not a tab stop, then wraps to
  // Cancel.
  EXPECT_EQ(dlg.NextItem(edit, true), cancel);
  dlg.EnableItem(kIdOk, false);
  // With OK disabled, the step from the edit skips on to Cancel.
  EXPECT_EQ(dlg.NextItem(edit), cancel) << "disabled controls are skipped";
}

TEST_F(DialogTest, TemplatesComeFromTheModulesResources) {
  struct NewPolicy : Dialog {
    // A numeric resource id, so template_id becomes 1000 and WindowMatch::Template(1000) finds the
    // window.
    NewPolicy() : Dialog(res::MainModule(), 1000) { OnClicked(kIdOk, &NewPolicy::OnOk); }
    void OnOk() {
      name = ItemText(206);
      EndDialog(kIdOk);
    }
    std::string name;
  } loaded;
  ui.Once(WindowMatch::Template(1000), [](WindowDriver& w) {
    EXPECT_EQ(w.Title(), "New Group Policy");
    EXPECT_EQ(w.Control(kStaticId).Text(), "Enter Policy Name:");
    EXPECT_TRUE(w.Type(206, "Sales Policy"));
    // Enter presses the default button, OK, whose handler reads field 206 and ends the dialog.
    EXPECT_TRUE(w.PressKey(key::kEnter));
  });
  EXPECT_EQ(loaded.DoModal(), kIdOk);
  EXPECT_EQ(loaded.name, "Sales Policy");

  // An unknown resource number and an empty module both fail to load a template, so Build fails
  // and DoModal returns kModalFailed.
  Dialog missing(res::MainModule(), 9999);
  EXPECT_EQ(missing.DoModal(), kModalFailed);
  Dialog no_module(res::Module(), 1000);
  EXPECT_EQ(no_module.DoModal(), kModalFailed);
}

TEST_F(DialogTest, ModelessDialogGoesWithItsObject) {
  Hwnd h;
  {
    // A modeless dialog, created inside a scope that ends right after the checks.
    LoggingDialog dlg(SampleTemplate());
    ASSERT_TRUE(dlg.Create());
    h = dlg.hwnd();
    EXPECT_NE(WindowSystem::Get().Find(h), nullptr);
  }
  // The destructor destroyed the window when the object left scope.
  EXPECT_EQ(WindowSystem::Get().Find(h), nullptr);
}

}  // namespace
}  // namespace plat::ui
