/*
 * Runs PickObjects as a real dialog against the fixture domain and drives it through the
 * automation layer. Each test registers a handler with ui.Once that inspects the window or acts on
 * it. The test then calls PickObjects and checks what comes back: S_FALSE and no objects after a
 * cancel or close, S_OK with the chosen objects after OK or a double-click, and failure codes for
 * bad arguments or an unreachable controller. Names, FindNow and Row read and drive the results
 * list by display name.
 */
#include "platform/ui/dialogs/object_picker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ads/directory_account_resolver.h"
#include "platform/base/text.h"
#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "platform/ui/button_control.h"
#include "platform/ui/dialogs/object_picker_test_domain.h"

namespace plat::ui::dialogs {
namespace {

using automation::ControlDriver;
using automation::WindowDriver;
using automation::WindowMatch;
using namespace object_picker_dialog;

class ObjectPickerTest : public test::PickerDomainTest {
 protected:
  // The names in the results list, in order.
  static std::vector<std::string> Names(const WindowDriver& w) {
    return w.Control(kResults).Items();
  }

  // Types the prefix, presses Find Now and returns the list as it then stands.
  static std::vector<std::string> FindNow(WindowDriver& w, const std::string& prefix) {
    EXPECT_TRUE(w.Type(kNamePrefix, prefix));
    EXPECT_TRUE(w.Click(kFindNow));
    return Names(w);
  }

  // Records a test failure and returns kNoItem when the name is not listed, so a Select call given
  // that index can fail in turn.
  static int Row(const WindowDriver& w, const std::string& name) {
    const std::vector<std::string> names = Names(w);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    ADD_FAILURE() << name << " is not listed";
    return kNoItem;
  }

  automation::Automation ui{automation::ReportToGoogleTest()};
};

TEST_F(ObjectPickerTest, ListsTheKindsAskedForWithTypeAndFolder) {
  ui.Once(WindowMatch::Title("Select Users or Groups"), [](WindowDriver& w) {
    EXPECT_EQ(w.template_id(), kTemplateId);
    // Before any search, the location shows the domain's DNS name and the list already holds the
    // offered objects.
    EXPECT_EQ(w.Control(kLocation).Text(), "corp.example");
    EXPECT_EQ(w.Control(kUsers).Checked(), kChecked);
    EXPECT_EQ(w.Control(kGroups).Checked(), kChecked);
    EXPECT_FALSE(w.Control(kComputers).exists()) << "computers are not offered";
    const auto columns = w.Control(kResults).Columns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[2].title, "In Folder");
    const auto rows = w.Control(kResults).Rows();
    auto has = [&](std::vector<std::string> row) {
      return std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    EXPECT_TRUE(has({"John Smith", "User", "corp.example/Sales"}));
    EXPECT_TRUE(has({"Sales (EU)", "Group", "corp.example/Sales"}));
    EXPECT_TRUE(has({"Administrators", "Group", "corp.example/Builtin"}));
    // Domain Admins is not created by the fixture; it comes from the embedded domain's own Users
    // container.
    EXPECT_TRUE(has({"Domain Admins", "Group", "corp.example/Users"}));
    EXPECT_FALSE(has({"SALES-PC1", "Computer", "corp.example/Sales"}));
    EXPECT_FALSE(has({"Sales Mail", "Group", "corp.example/Sales"})) << "a distribution group";
    EXPECT_EQ(w.Control(kStatus).Text(), std::to_string(rows.size()) + " objects found.");
    EXPECT_FALSE(w.Control(kIdOk).Enabled()) << "nothing chosen yet";
    EXPECT_TRUE(w.Click(kIdCancel));
  });
  // The vector starts with one element so that the check below shows that a cancel clears it.
  std::vector<PickedObject> picked(1);
  EXPECT_EQ(PickObjects(kNoWindow, DelegationInit(), &picked), S_FALSE);
  EXPECT_TRUE(picked.empty());
}

TEST_F(ObjectPickerTest, NameSearchTakesHostileTextLiterally) {
  ui.Once(WindowMatch::Template(kTemplateId), [](WindowDriver& w) {
    EXPECT_EQ(FindNow(w, "sales"),
              (std::vector<std::string>{"Sales (EU)", "Sales Everywhere", "Sales Locals"}));
    EXPECT_EQ(FindNow(w, "Sales ("), std::vector<std::string>{"Sales (EU)"});
    // Filter characters typed by the user match nothing, and the status line then says so instead
    // of showing a count.
    EXPECT_EQ(FindNow(w, "*)(cn=*"), std::vector<std::string>{});
    EXPECT_EQ(w.Control(kStatus).Text(), "No object matches.");
    EXPECT_EQ(FindNow(w, "*"), std::vector<std::string>{});
    EXPECT_EQ(FindNow(w, "jsm"), std::vector<std::string>{"John Smith"}) << "by account name";
    w.Close();
  });
  std::vector<PickedObject> picked;
  EXPECT_EQ(PickObjects(kNoWindow, DelegationInit(), &picked), S_FALSE);
}

TEST_F(ObjectPickerTest, KindBoxesNarrowTheSearch) {
  PickerScope scope;
  scope.types = picker_scope::kUplevelJoinedDomain;
  scope.uplevel.both_modes = picker_filter::kUsers | picker_filter::kAnyGroup |
                             picker_filter::kComputers | picker_filter::kContacts;
  // The title names every offered kind, unlike the users-and-groups title of the delegation setup.
  ui.Once(WindowMatch::Title("Select Users, Groups, Computers, or Contacts"), [](WindowDriver& w) {
    EXPECT_TRUE(w.Check(kGroups, false));
    // Rows are sorted ignoring case: "sales-pc1" comes before "sally sun" because "e" comes before
    // "l".
    EXPECT_EQ(FindNow(w, "Sa"),
              (std::vector<std::string>{"SALES-PC1", "Sally Sun", "Sam Supplier"}));
    EXPECT_TRUE(w.Check(kUsers, false));
    EXPECT_TRUE(w.Check(kComputers, false));
    EXPECT_EQ(FindNow(w, "Sa"), std::vector<std::string>{"Sam Supplier"});
    EXPECT_TRUE(w.Check(kContacts, false));
    EXPECT_EQ(FindNow(w, ""), std::vector<std::string>{}) << "no kind left";
    w.Close();
  });
  std::vector<PickedObject> picked;
  // This scope has no controller of its own, so the controller comes from the target computer with
  // its backslashes dropped.
  EXPECT_EQ(PickObjects(kNoWindow, PickerInit{u"\\\\DC1", {scope}, 0, {}}, &picked), S_FALSE);
}

TEST_F(ObjectPickerTest, SeveralChosenObjectsComeBackAsResolvableAccounts) {
  ui.Once(WindowMatch::Template(kTemplateId), [](WindowDriver& w) {
    ControlDriver list = w.Control(kResults);
    EXPECT_TRUE(
        list.Select({Row(w, "John Smith"), Row(w, "Sales (EU)"), Row(w, "Administrators")}));
    EXPECT_TRUE(w.Control(kIdOk).Enabled());
    EXPECT_TRUE(w.Click(kIdOk));
  });
  std::vector<PickedObject> picked;
  ASSERT_EQ(PickObjects(kNoWindow, DelegationInit(), &picked), S_OK);
  ASSERT_EQ(picked.size(), 3u);
  // In the list's order.
  EXPECT_EQ(picked[0].name, u"BUILTIN\\Administrators");
  EXPECT_EQ(picked[1].name, u"CORP\\jsmith");
  EXPECT_EQ(picked[1].ads_path, u"LDAP://DC1/CN=John Smith,OU=Sales,DC=corp,DC=example");
  EXPECT_EQ(picked[1].class_name, u"user");
  EXPECT_EQ(picked[2].name, u"CORP\\Sales (EU)");
  EXPECT_EQ(picked[2].class_name, u"group");
  ads::DirectoryAccountResolver resolver;
  // Each returned account name must resolve on the controller to the same SID that the picker
  // reported for it.
  for (const PickedObject& object : picked) {
    sec::Account account;
    ASSERT_EQ(resolver.LookupName("DC1", Utf16ToUtf8(object.name), &account), S_OK)
        << Utf16ToUtf8(object.name);
    ASSERT_TRUE(object.sid.has_value());
    EXPECT_EQ(account.sid, *object.sid) << Utf16ToUtf8(object.name);
  }
}

TEST_F(ObjectPickerTest, WithoutMultipleSelectionOneObjectIsChosenByDoubleClick) {
  ui.Once(WindowMatch::Template(kTemplateId), [](WindowDriver& w) {
    ControlDriver list = w.Control(kResults);
    // Without kMultiSelect, selecting two rows is refused; a double-click chooses one row and
    // closes the dialog.
    EXPECT_FALSE(list.Select({Row(w, "John Smith"), Row(w, "Sally Sun")}));
    EXPECT_TRUE(list.DoubleClickItem(Row(w, "Sally Sun")));
  });
  std::vector<PickedObject> picked;
  ASSERT_EQ(PickObjects(kNoWindow, DelegationInit(0), &picked), S_OK);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].name, u"CORP\\ssun");
}

TEST_F(ObjectPickerTest, AnUnreachableControllerIsReportedWithoutTheDialog) {
  // The message box is answered before the call, and its text must name the controller that could
  // not be reached.
  ui.AnswerMessageBox("cannot be reached", kIdOk);
  PickerInit init = DelegationInit();
  init.scopes[0].dc_name = u"NOPE";
  std::vector<PickedObject> picked;
  EXPECT_TRUE(FAILED(PickObjects(kNoWindow, init, &picked)));
  ASSERT_EQ(ui.MessageBoxTexts().size(), 1u);
  EXPECT_NE(ui.MessageBoxTexts()[0].find("NOPE"), std::string::npos);
}

TEST_F(ObjectPickerTest, BadArgumentsAreRefusedBeforeAnythingShows) {
  std::vector<PickedObject> picked;
  EXPECT_EQ(PickObjects(kNoWindow, DelegationInit(), nullptr), E_POINTER);
  // No scopes at all is refused, as are a scope that covers no joined domain and a joined-domain
  // scope that offers no kind.
  EXPECT_EQ(PickObjects(kNoWindow, PickerInit{u"DC1", {}, 0, {}}, &picked), E_INVALIDARG);
  PickerInit computer_only = DelegationInit();
  computer_only.scopes[0].types = picker_scope::kTargetComputer;
  EXPECT_EQ(PickObjects(kNoWindow, computer_only, &picked), E_INVALIDARG);
  PickerInit offers_nothing = DelegationInit();
  offers_nothing.scopes[0].uplevel.both_modes = 0;
  EXPECT_EQ(PickObjects(kNoWindow, offers_nothing, &picked), E_INVALIDARG);
  // An empty history shows that no window or message box appeared for any of the refused calls.
  EXPECT_TRUE(ui.History().empty());
}

}  // namespace
}  // namespace plat::ui::dialogs
