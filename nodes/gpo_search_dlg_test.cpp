// The Search GPO dialog on the demo domain corp.example: the criteria rows as Add, Modify and
// Remove leave them, searches that run on a worker thread while the dialog stays usable, the
// no-results row, a second Search Now and a Close during a search, and the two ways a result
// opens: the GPO's property sheet and the Group Policy editor.
#include "nodes/gpo_search_dlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/files/config.h"
#include "platform/files/special_folders.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "platform/ui/animation_control.h"
#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "platform/ui/property_sheet.h"
#include "resources/resource.h"
#include "tests/support/temp_dir.h"
#include "tools/demo-domain/demo_domain.h"
#include "tools/demo-domain/demo_names.h"

namespace {

using namespace plat;
using namespace nimba::demo;
using ui::automation::WindowDriver;
using ui::automation::WindowMatch;
using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// Seven empty texts, one per criteria column: the row the criteria list shows between groups of
// criteria.
const std::vector<std::string> kEmptyRow(7);

class GpoSearchDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(CreateDemoDomain(&error), S_OK) << error;
    ASSERT_EQ(gp::RegisterGroupPolicyClass(), S_OK);
  }
  void TearDown() override {
    for (const std::string& unused : ui_.UnusedHandlers()) ADD_FAILURE() << "not shown: " << unused;
  }

  // Adds a criterion through the Add Search Criteria dialog, filled by `fill`.
  void Add(WindowDriver& w, std::function<void(WindowDriver&)> fill) {
    // The handler goes in before the Add click, so it is waiting when the Add Search Criteria
    // dialog opens; `fill` is copied into it because this call returns first.
    ui_.Once(WindowMatch::Template(IDD_ADD_CRITERIA), [fill](WindowDriver& add) {
      fill(add);
      EXPECT_TRUE(add.Click(ui::kIdOk));
    });
    EXPECT_TRUE(w.Click(IDC_ADD_CRITERIA));
  }
  // logic and kind select combo box entries by their text; the defaults add a GPO Name criterion
  // joined by AND.
  void AddName(WindowDriver& w, const std::string& value, const char* logic = "AND", const char* kind = "GPO Name") {
    Add(w, [=](WindowDriver& add) {
      add.SelectText(IDC_SEARCH_FOR, kind);
      add.Type(IDC_VALUE, value);
      add.SelectText(IDC_LOGIC, logic);
    });
  }
  void AddRegistry(WindowDriver& w, const char* section, const std::string& key, const std::string& name,
                   const char* condition, const std::string& value, const char* logic = "AND") {
    Add(w, [=](WindowDriver& add) {
      add.SelectText(IDC_SEARCH_FOR, "Registry");
      add.SelectText(IDC_SECTION, section);
      add.Type(IDC_REG_KEY, key);
      add.Type(IDC_REG_NAME, name);
      add.SelectText(IDC_CONDITION, condition);
      add.Type(IDC_VALUE, value);
      add.SelectText(IDC_LOGIC, logic);
    });
  }

  static bool Playing(const WindowDriver& w) {
    const auto* animation = w.Control(IDC_SEARCH_ANIMATION).As<ui::AnimationControl>();
    return animation && animation->playing();
  }
  // Presses Search Now and waits for the search on its worker thread to be listed.
  static Texts Search(WindowDriver& w) {
    // Search Now is the dialog's OK button; OnSearch returns at once and the search continues on
    // the worker.
    EXPECT_TRUE(w.Click(ui::kIdOk));
    // Posted tasks are run here until the outcome's ShowOutcome stops the animation, or 30 seconds
    // pass.
    EXPECT_TRUE(ui::WindowSystem::Get().RunPostedUntil([&] { return !Playing(w); }, std::chrono::seconds(30)));
    return w.Control(IDC_SEARCH_RESULTS).Items();
  }

  // Runs the dialog with `script` as the user.
  void Run(std::function<void(WindowDriver&)> script) {
    // The script runs inside the modal dialog and then closes it with Cancel, so DoModal can
    // return.
    ui_.Once(WindowMatch::Template(IDD_SEARCH_GPO), [script](WindowDriver& w) {
      script(w);
      EXPECT_TRUE(w.Click(ui::kIdCancel));
    });
    // Created after the handler is registered, so the handler catches this dialog's window.
    CGPOSearchDlg dialog(kController);
    EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
  }

  nimba::test::ScopedNimbaHome home_;
  ui::automation::Automation ui_{ui::automation::ReportToGoogleTest()};
};

TEST_F(GpoSearchDlgTest, CriteriaRowsFollowAddModifyAndRemove) {
  Run([&](WindowDriver& w) {
    std::vector<std::string> titles;
    std::vector<int> widths;
    for (const ui::ListViewColumn& column : w.Control(IDC_CRITERIA_LIST).Columns()) {
      titles.push_back(column.title);
      widths.push_back(column.width);
    }
    EXPECT_EQ(titles, (Texts{"Search For", "Section", "Reg Key", "Reg Name", "Condition", "Value", "Logic"}));
    // A criteria list 274 wide gives a unit of 9, and each width is units*9 less its adjustment.
    EXPECT_EQ(widths, (std::vector<int>{41, 40, 36, 45, 36, 36, 24})) << "274 dialog units wide";

    AddRegistry(w, "Computer", "Software\\Policies", "Timeout", ">", "10");
    AddRegistry(w, "User", "*\\Desktop", "Wallpaper", ">", "abc", "OR");
    AddName(w, "Default*", "OR");
    // Rows are grouped with GPO Name first, then User, then Computer, with an empty row between
    // groups; ">" with the text "abc" comes back as "==".
    const Rows added = {
        {"GPO Name", "", "", "", "==", "Default*", "OR"},
        kEmptyRow,
        {"Registry", "User", "*\\Desktop", "Wallpaper", "==", "abc", "OR"},  // not a number: "=="
        kEmptyRow,
        {"Registry", "Computer", "Software\\Policies", "Timeout", ">", "10", "AND"},
    };
    EXPECT_EQ(w.Control(IDC_CRITERIA_LIST).Rows(), added);

    // A double-click edits a row; Search For and Section cannot change.
    ui_.Once(WindowMatch::Title("Modify Search Criteria"), [](WindowDriver& modify) {
      EXPECT_FALSE(modify.Control(IDC_SECTION).Enabled());
      EXPECT_TRUE(modify.Type(IDC_VALUE, "20"));
      EXPECT_TRUE(modify.SelectText(IDC_LOGIC, "OR"));
      EXPECT_TRUE(modify.Click(ui::kIdOk));
    });
    // Row 4 is the Computer registry criterion; the Modify handler above gives it value 20 and OR.
    EXPECT_TRUE(w.DoubleClickItem(IDC_CRITERIA_LIST, 4));
    EXPECT_EQ(w.Control(IDC_CRITERIA_LIST).Rows()[4],
              (std::vector<std::string>{"Registry", "Computer", "Software\\Policies", "Timeout", ">", "20", "OR"}));
    // Row 3 is an empty row, so no Modify dialog opens and no handler is used.
    EXPECT_TRUE(w.DoubleClickItem(IDC_CRITERIA_LIST, 3)) << "an empty row opens nothing";

    // The last User row goes; both empty rows stay while a Computer row does.
    EXPECT_TRUE(w.Control(IDC_CRITERIA_LIST).Select(2));
    EXPECT_TRUE(w.Click(IDC_REMOVE_CRITERIA));
    EXPECT_EQ(w.Control(IDC_CRITERIA_LIST).Rows(), (Rows{added[0], kEmptyRow, kEmptyRow,
                                                         {"Registry", "Computer", "Software\\Policies", "Timeout",
                                                          ">", "20", "OR"}}));
    // The last Computer row goes with an empty row selected too: no empty row is left.
    EXPECT_TRUE(w.Control(IDC_CRITERIA_LIST).Select(std::vector<int>{1, 3}));
    EXPECT_TRUE(w.Click(IDC_REMOVE_CRITERIA));
    EXPECT_EQ(w.Control(IDC_CRITERIA_LIST).Rows(), (Rows{added[0]}));
  });
}

TEST_F(GpoSearchDlgTest, SearchNowWithoutCriteriaAsksForThem) {
  // The message box is answered by its text; it is the only window besides the dialog.
  ui_.AnswerMessageBox("Please add Search Criteria", ui::kIdOk);
  Run([&](WindowDriver& w) {
    EXPECT_TRUE(w.Click(ui::kIdOk));
    EXPECT_FALSE(Playing(w));
    EXPECT_TRUE(w.Control(IDC_SEARCH_RESULTS).Items().empty());
  });
  // Two windows: the search dialog and the message box from Tell, whose caption is the empty
  // string.
  ASSERT_EQ(ui_.History().size(), 2u);
  EXPECT_EQ(ui_.History()[1].title, "") << "an empty caption";
}

TEST_F(GpoSearchDlgTest, ASearchRunsWhileTheDialogStaysUsableAndListsWhatItFound) {
  Run([&](WindowDriver& w) {
    AddName(w, "Default*", "OR");
    // The GUID criterion is ANDed with the name criterion; the expected three names include the
    // kiosk GPO.
    AddName(w, kKioskPilot.id.ToString(), "AND", "GPO GUID");
    EXPECT_TRUE(w.Click(ui::kIdOk));
    // Checked right after the click: the animation already plays and the Clear All button is still
    // enabled before any outcome arrives.
    EXPECT_TRUE(Playing(w)) << "the search runs on: the animation plays and the dialog takes input";
    EXPECT_TRUE(w.Control(IDC_CLEAR_ALL).Enabled());
    EXPECT_TRUE(ui::WindowSystem::Get().RunPostedUntil([&] { return !Playing(w); }, std::chrono::seconds(30)));
    Texts found = w.Control(IDC_SEARCH_RESULTS).Items();
    // Sorted because the order in which the hits arrive is not what this check is about.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Texts{kDefaultControllersPolicy.display_name, kDefaultDomainPolicy.display_name,
                            kKioskPilot.display_name}));
    EXPECT_EQ(w.Control(IDC_SEARCH_RESULTS).ItemImages(), std::vector<int>(3, IMAGE_GPO_LINK));

    // Names OR'ed with a User setting: the names first, then the GPOs that set it.
    EXPECT_TRUE(w.Click(IDC_CLEAR_ALL));
    EXPECT_TRUE(w.Control(IDC_SEARCH_RESULTS).Items().empty());
    // Rows 0 and 1 hold the two name criteria, so both criteria of the first search are removed.
    EXPECT_TRUE(w.Control(IDC_CRITERIA_LIST).Select(std::vector<int>{0, 1}));
    EXPECT_TRUE(w.Click(IDC_REMOVE_CRITERIA));
    AddName(w, "Branch*", "OR");
    AddRegistry(w, "User", "*\\Desktop", "ScreenSaverTimeout", ">=", "600");
    // The name match comes first, then the GPO with the User setting, as the comment above says.
    EXPECT_EQ(Search(w), (Texts{kBranchOffices.display_name, kHeadquartersUsers.display_name}));
  });
}

TEST_F(GpoSearchDlgTest, ASearchThatFindsNothingSaysSo) {
  Run([&](WindowDriver& w) {
    // No Computer-side value named ScreenSaverTimeout matches, so the search yields only the
    // placeholder row.
    AddRegistry(w, "Computer", "*", "ScreenSaverTimeout", "==", "*");
    EXPECT_EQ(Search(w), Texts{"--- There are no results to display ---"});
    EXPECT_EQ(w.Control(IDC_SEARCH_RESULTS).ItemImages(), std::vector<int>{IMAGE_INFORMATION});
    // The row stands for no GPO: Property and Launch do nothing with it.
    EXPECT_TRUE(w.Control(IDC_SEARCH_RESULTS).Select(0));
    // Row 0 is the placeholder, so SelectedResult is null and neither click opens a window or a
    // message box.
    EXPECT_TRUE(w.Click(IDC_PROPERTY));
    EXPECT_TRUE(w.Click(IDC_LAUNCH_GP_SNAPIN));
  });
  // No problem, property sheet or launch error reached a message box.
  EXPECT_TRUE(ui_.MessageBoxTexts().empty());
}

TEST_F(GpoSearchDlgTest, ASecondSearchNowOrACloseAbandonsTheRunningSearch) {
  Run([&](WindowDriver& w) {
    AddName(w, "Default*", "OR");
    AddName(w, "Kiosk*");
    EXPECT_TRUE(w.Click(ui::kIdOk));
    // Before the first search is listed, a criterion goes and the search starts again.
    EXPECT_TRUE(w.Control(IDC_CRITERIA_LIST).Select(0));
    // The first search is still running; Search then starts run 2, and the outcome of run 1 fails
    // the run_ check.
    EXPECT_TRUE(w.Click(IDC_REMOVE_CRITERIA));
    EXPECT_EQ(Search(w), Texts{kKioskPilot.display_name}) << "nothing of the first search";
    // Waiting 200 ms with a predicate that never holds times out; any late outcome of the first
    // run has been handled in that time.
    EXPECT_FALSE(ui::WindowSystem::Get().RunPostedUntil([] { return false; }, std::chrono::milliseconds(200)));
    EXPECT_EQ(w.Control(IDC_SEARCH_RESULTS).Items(), Texts{kKioskPilot.display_name});
    // OK is pressed again, so a third search runs while Run's Cancel closes the dialog.
    EXPECT_TRUE(w.Click(ui::kIdOk));  // and Close while this one runs
  });
  // Runs what the closed dialog's search still posted: alive_ is gone by then, so no task touches
  // the dialog.
  ui::WindowSystem::Get().RunPosted();  // whatever the stopped search still posted finds no dialog
}

TEST_F(GpoSearchDlgTest, PropertyOpensTheGposPropertySheet) {
  // Two handlers: one for the Property button, one for the double-click; the first also checks the
  // sheet's page titles.
  ui_.Once(WindowMatch::Title("Group Policy Property"), [](WindowDriver& sheet) {
    EXPECT_EQ(sheet.PageTitles(), (Texts{"General", "Security"}));
    EXPECT_TRUE(sheet.Click(ui::kIdCancel));
  });
  ui_.Once(WindowMatch::Title("Group Policy Property"), [](WindowDriver& sheet) {
    EXPECT_TRUE(sheet.Click(ui::kIdCancel));
  });
  Run([&](WindowDriver& w) {
    AddName(w, kKioskPilot.display_name);
    ASSERT_EQ(Search(w), Texts{kKioskPilot.display_name});
    // Property with no selection returns before any sheet opens, so neither handler is consumed.
    EXPECT_TRUE(w.Click(IDC_PROPERTY)) << "no row selected: nothing";
    EXPECT_TRUE(w.Control(IDC_SEARCH_RESULTS).Select(0));
    EXPECT_TRUE(w.Click(IDC_PROPERTY));
    EXPECT_TRUE(w.DoubleClickItem(IDC_SEARCH_RESULTS, 0));
  });
}

TEST_F(GpoSearchDlgTest, LaunchStartsTheEditorOnTheGpoOrSaysWhyItCannot) {
  const std::filesystem::path script = home_.path() / "editor";
  const std::filesystem::path args = home_.path() / "args.txt";
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " << args.string() << ".part\nmv "
                        << args.string() << ".part " << args.string() << "\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  ASSERT_EQ(files::SetPlatformConfigValue("Programs", "MMC.exe", script.string()), ERROR_SUCCESS);
  std::string system;
  ASSERT_EQ(files::GetSystemFolder(&system), ERROR_SUCCESS);
  // The path the editor receives for the kiosk GPO: the controller DC1, then the GPO's GUID under
  // the domain's Policies container.
  const std::string kiosk = "LDAP://DC1/CN=" + kKioskPilot.id.ToString() + ",CN=Policies,CN=System,DC=corp,DC=example";

  ui_.AnswerMessageBox("cannot be started", ui::kIdOk);
  Run([&](WindowDriver& w) {
    AddName(w, kKioskPilot.display_name);
    ASSERT_EQ(Search(w), Texts{kKioskPilot.display_name});
    EXPECT_TRUE(w.Control(IDC_SEARCH_RESULTS).Select(0));
    EXPECT_TRUE(w.Click(IDC_LAUNCH_GP_SNAPIN));
    // The dialog does not wait for the editor.
    for (int i = 0; i < 500 && !std::filesystem::exists(args); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Points the editor setting at a file that does not exist, so the second Launch fails to start
    // it.
    ASSERT_EQ(files::SetPlatformConfigValue("Programs", "MMC.exe", (home_.path() / "no-such-program").string()),
              ERROR_SUCCESS);
    EXPECT_TRUE(w.Click(IDC_LAUNCH_GP_SNAPIN));
  });
  std::ifstream in(args);
  Texts written;
  for (std::string line; std::getline(in, line);) written.push_back(line);
  // The editor gets gpedit.msc from the system folder, /s, /gphint:4 and the GPO's LDAP path.
  EXPECT_EQ(written, (Texts{system + "\\gpedit.msc", "/s", "/gphint:4", "/gpobject:" + kiosk}));
  // Only the second Launch failed, so exactly one message box was shown.
  ASSERT_EQ(ui_.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxTexts()[0],
            "The Group Policy editor (MMC.exe) cannot be started: The system cannot find the file specified.");
}

}  // namespace
