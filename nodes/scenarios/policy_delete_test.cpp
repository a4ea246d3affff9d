// Delete... on a GPO link node: removing the link only, or every link and the GPO, and what
// stops it.
#include "nodes/gpo_delete_dlg.h"
#include "nodes/scenarios/policy_scenario.h"
#include "platform/files/file_ops.h"
#include "resources/resource.h"

namespace vevuzad::testing {
namespace {

using namespace plat;

// Tests Delete... on a GPO link node, both when only that link is removed and when the whole GPO
// is deleted. Deleting the GPO asks a yes/no question first. It then removes every link to the GPO
// from the domain and the OUs, removes its directory object and folder, and rebuilds the tree; if
// a step fails, "Can't delete Policy" is shown. The fixture links Shared to three containers and
// Other to the domain, then expands them so both Shared link items exist. Each test queues its
// answers with ui_.Once before calling ContextCommand, because the dialog and message boxes only
// appear while that command runs.
constexpr const char* kCaption = "Delete Group Policy Object";

// corp.example with the GPO "Shared" linked to the domain and to the OUs Sales and Staff, and
// "Other" linked to the domain.
class PolicyDeleteScenario : public PolicyScenario {
 protected:
  void SetUp() override {
    PolicyScenario::SetUp();
    sales_ = CreateOu("Sales");
    staff_ = CreateOu("Staff");
    shared_ = CreateGpo("Shared");
    other_ = CreateGpo("Other");
    // Shared is linked to the domain, Sales and Staff, so the delete must find and remove three
    // links.
    for (const std::string& container : {std::string(kDomainPath), sales_, staff_}) Link(container, shared_);
    Link(kDomainPath, other_);
    AddAndExpand();
    // Expanding Sales and Staff creates the Shared link items that the tests right-click.
    for (const std::string& path : {std::string(kDomain), kSales(), kStaff()}) ASSERT_TRUE(console_->Expand(path)) << path;
  }

  static std::string kSales() { return std::string(kDomain) + "/Sales"; }
  static std::string kStaff() { return std::string(kDomain) + "/Staff"; }

  // Chooses Delete... on `path` and answers the dialog with `choice` (or Cancel with 0).
  void Delete(const std::string& path, int choice) {
    ui_.Once(WindowMatch::Template(IDD_GPO_DELETE), [choice](WindowDriver& w) {
      // Choosing kDeleteGpo first clicks the delete-GPO option. Any other nonzero choice just
      // clicks OK, so kRemoveLink relies on the dialog's default option.
      if (choice == CGPODeleteDlg::kDeleteGpo) {
        EXPECT_TRUE(w.Click(IDC_DELETE_GPO));
      }
      EXPECT_TRUE(w.Click(choice ? ui::kIdOk : ui::kIdCancel));
    });
    ASSERT_TRUE(console_->ContextCommand(path, "Delete..."));
  }
  // Expects the question about "Shared" and answers it.
  void AnswerQuestion(int button) {
    // The box is matched by part of its text; the handler then checks the caption, the full
    // question, the warning icon and the Yes/No buttons.
    ui_.Once(WindowMatch::MessageBoxWith("permanently delete"), [button](WindowDriver& box) {
      EXPECT_EQ(box.Title(), kCaption);
      EXPECT_EQ(box.MessageText(), "Are you sure you wish to permanently delete \"Shared\"?");
      EXPECT_EQ(box.Icon(), ui::MessageIcon::kWarning);
      EXPECT_EQ(box.Buttons(), (std::vector<int>{ui::kIdYes, ui::kIdNo}));
      EXPECT_TRUE(box.Answer(button));
    });
  }
  // Checks all three Shared links, the GPO's directory object, its local folder and the Sales tree
  // item.
  void ExpectEverythingInPlace() {
    for (const std::string& container : {std::string(kDomainPath), sales_, staff_})
      EXPECT_TRUE(Links(container, shared_)) << container;
    EXPECT_TRUE(Exists(shared_));
    EXPECT_TRUE(std::filesystem::exists(Local(shared_)));
    EXPECT_NE(console_->Tree().FindTreeItem(kSales() + "/Shared"), 0u);
  }

  std::string sales_, staff_;
  TestGpo shared_, other_;
};

TEST_F(PolicyDeleteScenario, RemovingTheLinkLeavesTheGpoAndItsOtherLinks) {
  // The domain node's cookie is kept so the test can show that removing one link leaves the rest
  // of the tree unrebuilt.
  const mmc::MmcCookie domain = CookieOf(kDomain);
  Delete(kSales() + "/Shared", CGPODeleteDlg::kRemoveLink);
  EXPECT_FALSE(Links(sales_, shared_));
  EXPECT_TRUE(Links(kDomainPath, shared_));
  EXPECT_TRUE(Links(staff_, shared_));
  EXPECT_TRUE(Exists(shared_));
  EXPECT_EQ(console_->Tree().FindTreeItem(kSales() + "/Shared"), 0u) << "its item is gone";
  EXPECT_NE(console_->Tree().FindTreeItem(kStaff() + "/Shared"), 0u);
  EXPECT_EQ(CookieOf(kDomain), domain) << "the rest of the tree stays";
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(PolicyDeleteScenario, DeletingRemovesEveryLinkThenTheGpoAndRebuildsTheTree) {
  const mmc::MmcCookie domain = CookieOf(kDomain);
  AnswerQuestion(ui::kIdYes);
  Delete(kStaff() + "/Shared", CGPODeleteDlg::kDeleteGpo);
  for (const std::string& container : {std::string(kDomainPath), sales_, staff_})
    EXPECT_FALSE(Links(container, shared_)) << container;
  EXPECT_TRUE(Links(kDomainPath, other_));
  EXPECT_FALSE(Exists(shared_));
  EXPECT_FALSE(std::filesystem::exists(Local(shared_))) << "its folder went with it";
  EXPECT_TRUE(Exists(other_));

  // A different cookie shows the domain node was replaced when the tree was rebuilt.
  EXPECT_NE(CookieOf(kDomain), domain) << "a new domain node";
  // The rebuilt nodes start collapsed, so they are expanded again before the paths are compared.
  ASSERT_TRUE(console_->Expand(kDomain));
  ASSERT_TRUE(console_->Expand(kSales()));
  ASSERT_TRUE(console_->Expand(kStaff()));
  // Only Other stays under the domain; Sales and Staff no longer have a Shared child.
  EXPECT_EQ(console_->TreePaths(), (std::vector<std::string>{kRoot, kDomain, std::string(kDomain) + "/Other",
                                                             std::string(kDomain) + "/Domain Controllers", kSales(),
                                                             kStaff()}));
  EXPECT_EQ(MessageBoxes().size(), 1u) << "only the question";
}

TEST_F(PolicyDeleteScenario, NoToTheQuestionOrCancelChangesNothing) {
  AnswerQuestion(ui::kIdNo);
  Delete(kSales() + "/Shared", CGPODeleteDlg::kDeleteGpo);
  ExpectEverythingInPlace();
  Delete(kSales() + "/Shared", 0);
  ExpectEverythingInPlace();
}

// "Can't delete Policy" when the GPO itself cannot be deleted, and when none of its links can
// be found; either way the GPO stays.
TEST_F(PolicyDeleteScenario, AGpoThatCannotBeDeletedIsToldAndStays) {
  // Each attempt answers Yes, expects the error box, and checks that the GPO, its GPT.INI and its
  // Sales tree item all remain.
  const auto attempt = [this] {
    AnswerQuestion(ui::kIdYes);
    ui_.Once(WindowMatch::MessageBoxWith("Can't delete Policy"), [](WindowDriver& box) {
      EXPECT_EQ(box.Title(), kCaption);
      EXPECT_EQ(box.MessageText(), "Can't delete Policy");
      EXPECT_EQ(box.Icon(), ui::MessageIcon::kError);
      box.Answer(ui::kIdOk);
    });
    Delete(kSales() + "/Shared", CGPODeleteDlg::kDeleteGpo);
    EXPECT_TRUE(Exists(shared_));
    EXPECT_TRUE(std::filesystem::exists(Local(shared_, "\\GPT.INI")));
    EXPECT_NE(console_->Tree().FindTreeItem(kSales() + "/Shared"), 0u) << "the tree is not rebuilt";
  };
  // A read-only file in its folder keeps the Group Policy object from deleting it; its links
  // went first.
  WriteFile(shared_, "Machine/locked.txt", "read-only");
  // The read-only file makes the folder delete fail after every link has already been removed.
  ASSERT_EQ(files::SetFileAttributes(shared_.file_sys_path + "\\Machine\\locked.txt", FILE_ATTRIBUTE_READONLY),
            0u);
  attempt();
  // After the first attempt the links are gone even though the GPO stays.
  for (const std::string& container : {std::string(kDomainPath), sales_, staff_})
    EXPECT_FALSE(Links(container, shared_)) << container;
  // Now the search finds no link at all.
  attempt();
}

TEST_F(PolicyDeleteScenario, TheQuestionShowsANameWithQuotesAsItStands) {
  const TestGpo quoted = CreateGpo("The \"Best\" Policy");
  Link(sales_, quoted);
  // Refresh on the root reloads the domain so the new link shows up before expanding.
  ASSERT_TRUE(console_->Refresh(kRoot));
  ASSERT_TRUE(console_->Expand(kDomain));
  ASSERT_TRUE(console_->Expand(kSales()));
  ui_.Once(WindowMatch::Template(IDD_GPO_DELETE), [](WindowDriver& w) {
    // The quotes inside the name are shown as they are, not escaped.
    EXPECT_EQ(w.Control(IDC_DELETE_QUESTION).Text(), "What would you like to do with \"The \"Best\" Policy\"?");
    EXPECT_TRUE(w.Click(IDC_DELETE_GPO));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  ui_.AnswerMessageBox("Are you sure you wish to permanently delete \"The \"Best\" Policy\"?", ui::kIdNo);
  ASSERT_TRUE(console_->ContextCommand(kSales() + "/The \"Best\" Policy", "Delete..."));
  EXPECT_TRUE(Exists(quoted));
}

}  // namespace
}  // namespace vevuzad::testing
