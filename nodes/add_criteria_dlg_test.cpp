// The Add/Modify Search Criteria dialog: a new criterion's defaults, the registry fields that
// follow Search For, and an edited criterion whose kind and section stay.
#include "nodes/add_criteria_dlg.h"

#include <gtest/gtest.h>

#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "resources/resource.h"

namespace {

using namespace plat;
using ui::automation::ControlDriver;
using ui::automation::WindowDriver;
using ui::automation::WindowMatch;

// The controls OnSearchForChanged toggles, Section included, since it passes true for `section`.
// The tests expect them all enabled or all disabled together.
constexpr std::uint32_t kRegistryFields[] = {IDC_SECTION_LABEL, IDC_SECTION,        IDC_REG_KEY_LABEL,
                                             IDC_REG_KEY,       IDC_REG_NAME_LABEL, IDC_REG_NAME,
                                             IDC_CONDITION};

// Index of the first selected entry, or -1 when nothing is selected, as after a combo box
// selection is cleared.
int Selected(const ControlDriver& list) {
  const std::vector<int> selection = list.Selection();
  return selection.empty() ? -1 : selection.front();
}

class AddCriteriaDlgTest : public ::testing::Test {
 protected:
  ui::automation::Automation ui_{ui::automation::ReportToGoogleTest()};
};

TEST_F(AddCriteriaDlgTest, ANewCriterionStartsAsAGpoNameWithItsListsFilled) {
  // The driver is registered before DoModal, which blocks until the callback presses a button.
  ui_.Once(WindowMatch::Template(IDD_ADD_CRITERIA), [](WindowDriver& w) {
    EXPECT_EQ(w.Title(), "Add Search Criteria");
    EXPECT_EQ(w.Control(IDC_SEARCH_FOR).Items(), (std::vector<std::string>{"GPO Name", "GPO GUID", "Registry"}));
    EXPECT_EQ(w.Control(IDC_SECTION).Items(), (std::vector<std::string>{"User", "Computer"}));
    EXPECT_EQ(w.Control(IDC_CONDITION).Items(), (std::vector<std::string>{"==", "<", ">", "<=", ">="}));
    EXPECT_EQ(w.Control(IDC_LOGIC).Items(), (std::vector<std::string>{"AND", "OR"}));
    EXPECT_EQ(w.Control(IDC_VALUE).Text(), "") << "what the caller left in the fields is reset";
    for (std::uint32_t id : kRegistryFields) EXPECT_FALSE(w.Control(id).Enabled()) << id;
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  CAddCriteriaDlg dialog;
  // Leftovers on a criterion without `modify`: OnInit must discard them, so value ends empty and
  // section ends kNone.
  dialog.criterion.value = "left over";
  dialog.criterion.section = search_section::kComputer;
  ASSERT_EQ(dialog.DoModal(), ui::kIdOk);
  EXPECT_EQ(dialog.criterion.searchFor, search_for::kName);
  EXPECT_EQ(dialog.criterion.logic, search_logic::kAnd);
  EXPECT_EQ(dialog.criterion.condition, search_condition::kEqual);
  EXPECT_EQ(dialog.criterion.section, search_section::kNone);
  EXPECT_EQ(dialog.criterion.value, "");
  EXPECT_EQ(dialog.criterion.regKey, "");
  EXPECT_EQ(dialog.criterion.regName, "");
}

TEST_F(AddCriteriaDlgTest, RegistryFieldsFollowSearchFor) {
  ui_.Once(WindowMatch::Template(IDD_ADD_CRITERIA), [](WindowDriver& w) {
    EXPECT_TRUE(w.SelectText(IDC_SEARCH_FOR, "Registry"));
    for (std::uint32_t id : kRegistryFields) EXPECT_TRUE(w.Control(id).Enabled()) << id;
    // Switching to Registry sets Section to User before anything is chosen.
    EXPECT_EQ(Selected(w.Control(IDC_SECTION)), search_section::kUser);
    EXPECT_TRUE(w.SelectText(IDC_SECTION, "Computer"));
    EXPECT_TRUE(w.SelectText(IDC_CONDITION, ">"));
    EXPECT_TRUE(w.Type(IDC_REG_KEY, "Software\\Policies"));
    EXPECT_TRUE(w.Type(IDC_REG_NAME, "Timeout"));
    // Back to a name: the registry fields empty and disabled, no section, "==".
    EXPECT_TRUE(w.SelectText(IDC_SEARCH_FOR, "GPO Name"));
    for (std::uint32_t id : kRegistryFields) EXPECT_FALSE(w.Control(id).Enabled()) << id;
    EXPECT_EQ(w.Control(IDC_REG_KEY).Text(), "");
    EXPECT_EQ(w.Control(IDC_REG_NAME).Text(), "");
    // Leaving Registry clears the Section selection and resets Condition to "==".
    EXPECT_EQ(Selected(w.Control(IDC_SECTION)), -1);
    EXPECT_EQ(Selected(w.Control(IDC_CONDITION)), search_condition::kEqual);
    // And to Registry once more, to keep it.
    EXPECT_TRUE(w.SelectText(IDC_SEARCH_FOR, "Registry"));
    EXPECT_TRUE(w.SelectText(IDC_CONDITION, "<="));
    EXPECT_TRUE(w.Type(IDC_REG_KEY, "*\\Desktop"));
    EXPECT_TRUE(w.Type(IDC_VALUE, "600"));
    EXPECT_TRUE(w.SelectText(IDC_LOGIC, "OR"));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  CAddCriteriaDlg dialog;
  ASSERT_EQ(dialog.DoModal(), ui::kIdOk);
  EXPECT_EQ(dialog.criterion.searchFor, search_for::kRegistry);
  // kUser because the second switch to Registry reset it and the callback did not pick Computer
  // again.
  EXPECT_EQ(dialog.criterion.section, search_section::kUser);
  EXPECT_EQ(dialog.criterion.condition, search_condition::kLessOrEqual);
  EXPECT_EQ(dialog.criterion.regKey, "*\\Desktop");
  EXPECT_EQ(dialog.criterion.value, "600");
  EXPECT_EQ(dialog.criterion.logic, search_logic::kOr);
}

TEST_F(AddCriteriaDlgTest, AnEditedCriterionKeepsItsKindAndSection) {
  ui_.Once(WindowMatch::Template(IDD_ADD_CRITERIA), [](WindowDriver& w) {
    EXPECT_EQ(w.Title(), "Modify Search Criteria");
    EXPECT_FALSE(w.Control(IDC_SEARCH_FOR).Enabled());
    EXPECT_EQ(Selected(w.Control(IDC_SEARCH_FOR)), search_for::kRegistry);
    EXPECT_FALSE(w.Control(IDC_SECTION).Enabled()) << "shown, but it cannot change";
    EXPECT_EQ(Selected(w.Control(IDC_SECTION)), search_section::kComputer);
    for (std::uint32_t id : {IDC_REG_KEY, IDC_REG_NAME, IDC_CONDITION, IDC_SECTION_LABEL})
      EXPECT_TRUE(w.Control(id).Enabled()) << id;
    EXPECT_EQ(w.Control(IDC_REG_KEY).Text(), "Software\\Policies");
    EXPECT_EQ(Selected(w.Control(IDC_CONDITION)), search_condition::kGreater);
    EXPECT_EQ(Selected(w.Control(IDC_LOGIC)), search_logic::kOr);
    EXPECT_TRUE(w.Type(IDC_VALUE, "20"));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  CAddCriteriaDlg dialog;
  // A modify-mode registry criterion in the Computer section, with ">" and OR and value "10", as
  // the callback's expectations confirm.
  dialog.criterion = {search_for::kRegistry, search_logic::kOr, search_condition::kGreater, search_section::kComputer,
                      "10", "Software\\Policies", "Timeout", true};
  ASSERT_EQ(dialog.DoModal(), ui::kIdOk);
  // Section stays Computer because OnOk reads the disabled list, which still shows the original
  // selection.
  EXPECT_EQ(dialog.criterion.section, search_section::kComputer);
  EXPECT_EQ(dialog.criterion.value, "20");
  EXPECT_EQ(dialog.criterion.regName, "Timeout");

  ui_.Once(WindowMatch::Template(IDD_ADD_CRITERIA), [](WindowDriver& w) {
    EXPECT_FALSE(w.Control(IDC_SEARCH_FOR).Enabled());
    // OnInit enables the registry fields only for kRegistry, so for a GUID criterion in modify
    // mode they all stay disabled.
    for (std::uint32_t id : kRegistryFields) EXPECT_FALSE(w.Control(id).Enabled()) << id;
    EXPECT_TRUE(w.Type(IDC_VALUE, "changed"));
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  });
  CAddCriteriaDlg name;
  name.criterion.searchFor = search_for::kGuid;
  name.criterion.value = "{31B2F340-016D-11D2-945F-00C04FB984F9}";
  name.criterion.modify = true;
  // Cancel ends the dialog without OnOk, so `value` keeps the caller's text even though "changed"
  // was typed.
  EXPECT_EQ(name.DoModal(), ui::kIdCancel);
  EXPECT_EQ(name.criterion.value, "{31B2F340-016D-11D2-945F-00C04FB984F9}") << "Cancel changes nothing";
}

}  // namespace
