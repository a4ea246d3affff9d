// The link dialog: its title and label, one entry per GPO path in order (empty for a GPO that
// cannot be read), and the path of the entry chosen.
#include "nodes/add_policy_dlg.h"

#include <gtest/gtest.h>

#include "nodes/domain_test_fixture.h"
#include "resources/resource.h"

namespace nodes_testing {
namespace {

using namespace plat;
using ui::automation::WindowDriver;
using ui::automation::WindowMatch;

class AddPolicyDlgTest : public DomainNodesTest {
 protected:
  void SetUp() override {
    DomainNodesTest::SetUp();
    paths_ = {NewGpo("Sales Policy"), PathOf("CN={00000000-0000-0000-0000-000000000000},CN=Policies,CN=System," +
                                             std::string(kDomainDn)),
              NewGpo("Lab Policy")};
  }
  // Runs the dialog, choosing `entry` (or none) and pressing `button`.
  int Run(int entry, int button, std::string* chosen) {
    ui_.Once(WindowMatch::Template(IDD_ADD_POLICY), [&](WindowDriver& w) {
      if (entry >= 0) {
        EXPECT_TRUE(w.Select(IDC_POLICY_LIST, entry));
      }
      EXPECT_TRUE(w.Click(static_cast<std::uint32_t>(button)));
    });
    CAddPolicyDlg dialog(paths_);
    const int result = dialog.DoModal();
    *chosen = dialog.chosen_path();
    return result;
  }
  std::vector<std::string> paths_;
};

TEST_F(AddPolicyDlgTest, ListsEveryPathInOrderUnderItsDisplayName) {
  ui_.Once(WindowMatch::Template(IDD_ADD_POLICY), [](WindowDriver& w) {
    EXPECT_EQ(w.Title(), "Select Group Policy Object to Link");
    EXPECT_EQ(w.Control(IDC_POLICY_LIST_LABEL).Text(), "List of existing GPOs:");
    EXPECT_EQ(w.Control(IDC_POLICY_LIST).Items(), (std::vector<std::string>{"Sales Policy", "", "Lab Policy"}));
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  });
  CAddPolicyDlg dialog(paths_);
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
}

TEST_F(AddPolicyDlgTest, OkGivesThePathOfTheChosenEntry) {
  struct Case {
    int entry;
    int button;
    int result;
    std::string chosen;
  } cases[] = {
      {2, ui::kIdOk, ui::kIdOk, paths_[2]},       // after the unreadable one: still its own path
      {0, ui::kIdOk, ui::kIdOk, paths_[0]},
      {1, ui::kIdOk, ui::kIdOk, paths_[1]},       // the empty entry stands for its own path
      {-1, ui::kIdOk, ui::kIdOk, ""},             // nothing selected
      {0, ui::kIdCancel, ui::kIdCancel, ""},
  };
  for (const Case& c : cases) {
    std::string chosen;
    EXPECT_EQ(Run(c.entry, c.button, &chosen), c.result) << c.entry;
    EXPECT_EQ(chosen, c.chosen) << c.entry;
  }
}

}  // namespace
}  // namespace nodes_testing
