// The Delete dialog of a GPO link: its question, its default choice, and what each way of
// closing it answers.
#include "nodes/gpo_delete_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/automation_gtest.h"
#include "resources/resource.h"

namespace {

using namespace plat;
using plat::ui::automation::WindowDriver;
using plat::ui::automation::WindowMatch;

class GpoDeleteDlgTest : public ::testing::Test {
 protected:
  // Runs the dialog for `name`; `user` acts on it. Returns the dialog's result.
  int Run(const std::string& name, const std::function<void(WindowDriver&)>& user) {
    // The handler is registered before DoModal, which blocks until the handler closes the window,
    // so `user` acts on this run's dialog.
    ui_.Once(WindowMatch::Template(IDD_GPO_DELETE), user);
    dialog_.set_display_name(name);
    return dialog_.DoModal();
  }

  ui::automation::Automation ui_{ui::automation::ReportToGoogleTest()};
  CGPODeleteDlg dialog_;
};

TEST_F(GpoDeleteDlgTest, AsksAboutTheGpoByItsNameAsItStands) {
  // Quotes, an ampersand, the empty name and non-ASCII text are each expected verbatim between the
  // quotes; each name gets a fresh dialog so no earlier run's state carries over.
  for (const std::string name : {"Sales Policy", "The \"Quoted\" & Co", "", "Ünïcode ⚙"}) {
    CGPODeleteDlg dialog;
    ui_.Once(WindowMatch::Template(IDD_GPO_DELETE), [&name](WindowDriver& w) {
      EXPECT_EQ(w.Title(), "Delete");
      EXPECT_EQ(w.Control(IDC_DELETE_QUESTION).Text(), "What would you like to do with \"" + name + "\"?");
      EXPECT_EQ(w.Control(IDC_REMOVE_LINK).Text(), "&Remove the link from the list");
      EXPECT_EQ(w.Control(IDC_DELETE_GPO).Text(),
                "Remove the link and &delete the Group Policy Object permanently");
      // Cancel ends the dialog, so DoModal returns kIdCancel whatever the radio buttons show.
      EXPECT_TRUE(w.Click(ui::kIdCancel));
    });
    dialog.set_display_name(name);
    EXPECT_EQ(dialog.DoModal(), ui::kIdCancel) << name;
  }
}

TEST_F(GpoDeleteDlgTest, OkWithoutATouchRemovesOnlyTheLink) {
  EXPECT_EQ(Run("Sales Policy",
                [](WindowDriver& w) {
                  // OnInit checks Remove link, and choice_ starts at kRemoveLink, so OK pressed
                  // without a click reports that choice.
                  EXPECT_EQ(w.Control(IDC_REMOVE_LINK).Checked(), 1);
                  EXPECT_EQ(w.Control(IDC_DELETE_GPO).Checked(), 0);
                  EXPECT_TRUE(w.Click(ui::kIdOk));
                }),
            ui::kIdOk);
  EXPECT_EQ(dialog_.choice(), CGPODeleteDlg::kRemoveLink);
}

TEST_F(GpoDeleteDlgTest, TheRadioButtonLastClickedIsTheChoice) {
  EXPECT_EQ(Run("Sales Policy",
                [](WindowDriver& w) {
                  // Checking Delete GPO clears Remove link, since OnInit checked them as one
                  // range, and OnDeleteGpo records kDeleteGpo.
                  EXPECT_TRUE(w.Click(IDC_DELETE_GPO));
                  EXPECT_EQ(w.Control(IDC_REMOVE_LINK).Checked(), 0);
                  EXPECT_TRUE(w.Click(ui::kIdOk));
                }),
            ui::kIdOk);
  EXPECT_EQ(dialog_.choice(), CGPODeleteDlg::kDeleteGpo);

  // A second dialog clicks Delete GPO and then Remove link: each click overwrites choice_, so only
  // the last one counts.
  CGPODeleteDlg again;
  ui_.Once(WindowMatch::Template(IDD_GPO_DELETE), [](WindowDriver& w) {
    EXPECT_TRUE(w.Click(IDC_DELETE_GPO));
    EXPECT_TRUE(w.Click(IDC_REMOVE_LINK));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  EXPECT_EQ(again.DoModal(), ui::kIdOk);
  EXPECT_EQ(again.choice(), CGPODeleteDlg::kRemoveLink);
}

}  // namespace
