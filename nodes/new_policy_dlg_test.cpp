// "New Group Policy": OK takes only a name a GPO can carry; Cancel returns nothing.
#include "nodes/new_policy_dlg.h"

#include <gtest/gtest.h>

#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "resources/resource.h"

namespace {

using namespace plat;
using ui::automation::WindowDriver;
using ui::automation::WindowMatch;

class NewPolicyDlgTest : public ::testing::Test {
 protected:
  // Any handler registered with Once that never matched a window is reported as a failure, so a
  // test whose dialog never appeared cannot pass silently.
  void TearDown() override {
    for (const std::string& unused : ui_.UnusedHandlers()) ADD_FAILURE() << "not shown: " << unused;
  }
  ui::automation::Automation ui_{ui::automation::ReportToGoogleTest()};
};

TEST_F(NewPolicyDlgTest, OkTakesTheNameAsTyped) {
  ui_.Once(WindowMatch::Template(IDD_NEW_POLICY), [](WindowDriver& w) {
    EXPECT_EQ(w.Title(), "New Group Policy");
    EXPECT_EQ(w.Control(IDC_POLICY_NAME).Text(), "");
    // The leading and trailing spaces and the quotes are deliberate: IsUsableName accepts them,
    // and OnOk stores the text unchanged.
    EXPECT_TRUE(w.Type(IDC_POLICY_NAME, "  Sales \"Desktop\" Policy  "));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  CNewPolicyDlg dialog;
  ASSERT_EQ(dialog.DoModal(), ui::kIdOk);
  EXPECT_EQ(dialog.name(), u"  Sales \"Desktop\" Policy  ") << "kept exactly, spaces and quotes too";
}

TEST_F(NewPolicyDlgTest, OkWaitsForANameAGpoCanCarry) {
  ui_.Once(WindowMatch::Template(IDD_NEW_POLICY), [](WindowDriver& w) {
    EXPECT_FALSE(w.Control(ui::kIdOk).Enabled()) << "no name yet";
    // Click returns false here because OK is disabled while the field is empty.
    EXPECT_FALSE(w.Click(ui::kIdOk));
    EXPECT_TRUE(w.Type(IDC_POLICY_NAME, "Sales\tPolicy"));
    EXPECT_FALSE(w.Control(ui::kIdOk).Enabled()) << "a control character";
    EXPECT_TRUE(w.Type(IDC_POLICY_NAME, "Sales"));
    EXPECT_TRUE(w.Control(ui::kIdOk).Enabled());
    EXPECT_TRUE(w.Type(IDC_POLICY_NAME, ""));
    EXPECT_FALSE(w.Control(ui::kIdOk).Enabled()) << "emptied again";
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  });
  CNewPolicyDlg dialog;
  // Cancel never reaches OnOk, so name_ keeps its empty default.
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
  EXPECT_EQ(dialog.name(), u"");
}

TEST_F(NewPolicyDlgTest, UsableNames) {
  struct Case {
    std::u16string name;
    bool usable;
  } cases[] = {
      {u"Sales", true}, {u" ", true}, {u"Ventes été", true}, {u"", false},
      {u"two\nlines", false}, {u"tab\there", false}, {u"del\x7F", false},
  };
  // The streamed index is the pointer difference into cases, so it names the failing case; for
  // example, 4 is the newline case.
  for (const Case& c : cases) EXPECT_EQ(CNewPolicyDlg::IsUsableName(c.name), c.usable) << static_cast<int>(&c - cases);
}

}  // namespace
