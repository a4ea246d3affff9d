// Security filtering and ADM delegation in the console on the demo domain: the Filters node of
// "Sales Browser Settings" (filtered to Sales Staff), Adjust Filters moving accounts both ways
// and delegating, and the Delegate ADM Files dialog of a GPO's Settings node.
#include <functional>

#include "nodes/scenarios/policy_scenario.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_security.h"
#include "platform/security/sddl.h"
#include "platform/ui/dialogs/object_picker.h"
#include "resources/resource.h"
#include "security/filter_members.h"
#include "tools/demo-domain/demo_domain.h"

namespace vevuzad::testing {
namespace {

using namespace plat;

const std::string kHeadquarters = std::string(kDomain) + "/Headquarters";
const std::string kSales = kHeadquarters + "/Sales";
const std::string kSalesBrowser = kSales + "/Sales Browser Settings";
const std::string kFilters = kSalesBrowser + "/Filters";
// The Sales OU, whose members are the filter candidates.
constexpr const char* kSalesOu = "LDAP://DC1/OU=Sales,OU=Headquarters,DC=corp,DC=example";
// The GPO linked on Sales, and below it the sysvol folder with the same GUID, whose DACL the
// filter writes change.
constexpr const char* kSalesGpo =
    "LDAP://DC1/CN={C47E0A19-5D62-4B8F-93A7-1E0B6D4C2F58},CN=Policies,CN=System,DC=corp,DC=example";
constexpr const char* kSalesFolder =
    "\\\\DC1.corp.example\\sysvol\\corp.example\\Policies\\{C47E0A19-5D62-4B8F-93A7-1E0B6D4C2F58}";

using Rows = std::vector<std::vector<std::string>>;

class FiltersScenario : public PolicyScenario {
 protected:
  HRESULT CreateDomain(std::string* error) override { return nimba::demo::CreateDemoDomain(error); }

  void SetUp() override {
    PolicyScenario::SetUp();
    AddAndExpand();
    // Each node must be expanded before its child exists in the tree. A failed expand stops SetUp.
    for (const std::string& path : {std::string(kDomain), kHeadquarters, kSales, kSalesBrowser})
      ASSERT_TRUE(console_->Expand(path)) << path;
  }

  // Runs Adjust Filters on the Filters node; `user` works the dialog.
  void Adjust(const std::function<void(WindowDriver&)>& user) {
    // The dialog handler is registered before the command that opens it.
    ui_.Once(WindowMatch::Template(IDD_ADJUST_FILTERS), user);
    ASSERT_TRUE(console_->ContextCommand(kFilters, "Adjust Filters"));
  }

  // The GPO's filter as the engine reads it: name and state.
  static std::vector<std::pair<std::string, int>> Filter() {
    std::vector<std::pair<std::string, int>> out;
    const auto members = ReadFilterCandidates(kSalesOu);
    // The current filters are read against the OU's candidates. value_or({}) turns a failed read
    // into an empty list, so a failure shows up as a mismatch in the comparison.
    const auto filters = ReadCurrentFilters(kSalesGpo, members.value_or({}));
    for (const FilterMember& m : filters.value_or({})) out.emplace_back(m.name, m.state);
    return out;
  }
  // What the GPO's writes change: its object's uSNChanged and its folder's DACL.
  static std::string Written() {
    AdsObject gpo;
    std::string usn, sddl;
    EXPECT_EQ(AdsBind(kSalesGpo, &gpo), S_OK);
    // If the bind fails, usn stays empty and the string still holds the DACL.
    if (gpo) AdsGetString(gpo, "uSNChanged", &usn);
    sec::SecurityDescriptor sd;
    EXPECT_EQ(files::GetFileSecurity(kSalesFolder, sec::security_info::kDacl, &sd), 0u);
    EXPECT_EQ(sec::FormatSddl(sd, &sddl), S_OK);
    return usn + " " + sddl;
  }
  // Returns the index of the row whose first column is name. It returns -1 and records a failure
  // when no row matches.
  static int RowOf(const WindowDriver& w, std::uint32_t list, const std::string& name) {
    const Rows rows = w.Control(list).Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].front() == name) return static_cast<int>(i);
    ADD_FAILURE() << name << " is not listed";
    return -1;
  }
};

TEST_F(FiltersScenario, TheDemoGpoShowsItsFilterToSalesStaffInTheNodeAndTheDialog) {
  ASSERT_TRUE(console_->Select(kFilters));
  EXPECT_EQ(console_->Columns(), std::vector<std::string>{"Name"});
  EXPECT_EQ(console_->ResultRows(), (Rows{{"Sales Staff"}}));

  Adjust([](WindowDriver& w) {
    EXPECT_EQ(w.Title(), "Adjust Filters");
    const Rows members = w.Control(IDC_OU_MEMBERS).Rows();
    ASSERT_FALSE(members.empty());
    // The candidate list starts with Authenticated Users, followed by the OU's accounts.
    EXPECT_EQ(members.front(), std::vector<std::string>{"Authenticated Users"});
    for (const char* account : {"cdubois", "hlaurent", "Sales Staff"})
      EXPECT_NE(std::find(members.begin(), members.end(), std::vector<std::string>{account}), members.end()) << account;
    EXPECT_EQ(w.Control(IDC_CURRENT_FILTERS).Rows(), (Rows{{"Sales Staff"}}));
    EXPECT_EQ(w.Control(IDC_CURRENT_FILTERS).ItemImages(), std::vector<int>{MEMBER_IMAGE_GROUP});
    // Delegate stays disabled until a current filter is selected.
    EXPECT_FALSE(w.Control(IDC_DELEGATE).Enabled());
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  });
}

TEST_F(FiltersScenario, AccountsMovedAcrossBothWaysAreWrittenOnOkAndShownAfterwards) {
  ASSERT_TRUE(console_->Select(kFilters));
  Adjust([](WindowDriver& w) {
    // Sales Staff is picked together with cdubois although it is already a filter; the add must
    // not list it twice.
    EXPECT_TRUE(w.Control(IDC_OU_MEMBERS).Select(std::vector<int>{RowOf(w, IDC_OU_MEMBERS, "cdubois"),
                                                                  RowOf(w, IDC_OU_MEMBERS, "Sales Staff")}));
    EXPECT_TRUE(w.Click(IDC_ADD_FILTER));
    EXPECT_EQ(w.Control(IDC_CURRENT_FILTERS).Rows(), (Rows{{"cdubois"}, {"Sales Staff"}})) << "Sales Staff only once";
    EXPECT_TRUE(w.Select(IDC_CURRENT_FILTERS, RowOf(w, IDC_CURRENT_FILTERS, "Sales Staff")));
    EXPECT_TRUE(w.Click(IDC_REMOVE_FILTER));
    EXPECT_EQ(w.Control(IDC_CURRENT_FILTERS).Rows(), (Rows{{"cdubois"}}));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  EXPECT_TRUE(MessageBoxes().empty());
  // After OK the engine reads cdubois as a user filter, and the node's result rows follow.
  EXPECT_EQ(Filter(), (std::vector<std::pair<std::string, int>>{{"cdubois", filter_state::kUser}}));
  EXPECT_EQ(console_->ResultRows(), (Rows{{"cdubois"}}));
  const std::string folder = Written();
  // The folder's DACL afterwards holds 0x1200a9.
  EXPECT_NE(folder.find("0x1200a9"), std::string::npos) << folder;
}

TEST_F(FiltersScenario, DelegateTogglesAUserOrGroupAndOkGivesTheEditRights) {
  Adjust([](WindowDriver& w) {
    EXPECT_TRUE(w.Select(IDC_CURRENT_FILTERS, 0));
    EXPECT_TRUE(w.Control(IDC_DELEGATE).Enabled());
    // Each click flips the image between delegated and plain group. After three clicks it ends
    // delegated, which is what OK writes.
    for (int state : {MEMBER_IMAGE_DELEGATED_GROUP, MEMBER_IMAGE_GROUP, MEMBER_IMAGE_DELEGATED_GROUP}) {
      EXPECT_TRUE(w.Click(IDC_DELEGATE));
      EXPECT_EQ(w.Control(IDC_CURRENT_FILTERS).ItemImages(), std::vector<int>{state});
    }
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  EXPECT_TRUE(MessageBoxes().empty());
  EXPECT_EQ(Filter(), (std::vector<std::pair<std::string, int>>{{"Sales Staff", filter_state::kDelegatedGroup}}));
  EXPECT_NE(Written().find("0x1201bf"), std::string::npos) << "the folder lets Sales Staff edit";
}

// Three sessions: OK untouched, hlaurent added then removed, and a delegate and remove followed by
// Cancel.
TEST_F(FiltersScenario, OkWithoutAChangeOrWithAMemberMovedThereAndBackAndCancelWriteNothing) {
  const std::string before = Written();
  Adjust([](WindowDriver& w) { EXPECT_TRUE(w.Click(ui::kIdOk)); });
  Adjust([](WindowDriver& w) {
    EXPECT_TRUE(w.Select(IDC_OU_MEMBERS, RowOf(w, IDC_OU_MEMBERS, "hlaurent")));
    EXPECT_TRUE(w.Click(IDC_ADD_FILTER));
    EXPECT_TRUE(w.Select(IDC_CURRENT_FILTERS, RowOf(w, IDC_CURRENT_FILTERS, "hlaurent")));
    EXPECT_TRUE(w.Click(IDC_REMOVE_FILTER));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  Adjust([](WindowDriver& w) {
    EXPECT_TRUE(w.Select(IDC_CURRENT_FILTERS, 0));
    EXPECT_TRUE(w.Click(IDC_DELEGATE));
    EXPECT_TRUE(w.Click(IDC_REMOVE_FILTER));
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  });
  // Neither uSNChanged nor the folder DACL may change, and the filter stays Sales Staff as a plain
  // group.
  EXPECT_EQ(Written(), before);
  EXPECT_EQ(Filter(), (std::vector<std::pair<std::string, int>>{{"Sales Staff", filter_state::kGroup}}));
}

class DelegateAdmScenario : public FiltersScenario {
 protected:
  const std::string hq_environment_ = kHeadquarters + "/Headquarters User Environment";
  // The ADM file inside the Headquarters User Environment GPO's folder.
  static constexpr const char* kDesktopAdm =
      "\\\\DC1.corp.example\\sysvol\\corp.example\\Policies\\{8D2F6B90-1C3A-4E75-A0B4-6F9E2C1D7A35}\\Adm\\corpdesk.adm";
};

TEST_F(DelegateAdmScenario, AddDelegatesTheFileToThePickedGroupAndRemoveWithdrawsItAtOnce) {
  ASSERT_TRUE(console_->Expand(hq_environment_));
  ui_.Once(WindowMatch::Template(IDD_DELEGATE_ADM), [this](WindowDriver& w) {
    EXPECT_EQ(w.Title(), "Delegate ADM Files");
    EXPECT_EQ(w.Control(IDC_ADM_FILES).Items(), std::vector<std::string>{"corpdesk.adm"});
    EXPECT_EQ(w.Control(IDC_ADM_DELEGATES).Rows(), Rows{}) << "administrators and readers are not delegates";
    EXPECT_FALSE(w.Control(IDC_REMOVE).Enabled());

    // The picker opens from the dialog's own button, so its handler is registered inside the
    // dialog's handler.
    ui_.Once(WindowMatch::Title("Select Users or Groups"), [](WindowDriver& picker) {
      using namespace ui::dialogs::object_picker_dialog;
      EXPECT_TRUE(picker.Type(kNamePrefix, "Engineers"));
      EXPECT_TRUE(picker.Click(kFindNow));
      EXPECT_TRUE(picker.Select(kResults, 0));
      EXPECT_TRUE(picker.Click(ui::kIdOk));
    });
    // The Add button takes the OK id. The file's DACL is checked right away, before Done, to show
    // that the write happens at once.
    EXPECT_TRUE(w.Click(ui::kIdOk));  // "&Add"
    EXPECT_EQ(w.Control(IDC_ADM_DELEGATES).Rows(), (Rows{{"Engineers"}}));
    EXPECT_EQ(w.Control(IDC_ADM_DELEGATES).ItemImages(), std::vector<int>{MEMBER_IMAGE_GROUP});
    std::string sddl;
    sec::SecurityDescriptor sd;
    EXPECT_EQ(files::GetFileSecurity(kDesktopAdm, sec::security_info::kDacl, &sd), 0u);
    EXPECT_EQ(sec::FormatSddl(sd, &sddl), S_OK);
    EXPECT_NE(sddl.find("(A;;0x1200bd;;;"), std::string::npos) << sddl;
    // Adding the delegate also removes the Authenticated Users entry from the file.
    EXPECT_EQ(sddl.find(";AU)"), std::string::npos) << "taken from Authenticated Users: " << sddl;

    EXPECT_TRUE(w.Select(IDC_ADM_DELEGATES, 0));
    EXPECT_TRUE(w.Control(IDC_REMOVE).Enabled());
    EXPECT_TRUE(w.Click(IDC_REMOVE));
    EXPECT_EQ(w.Control(IDC_ADM_DELEGATES).Rows(), Rows{});
    EXPECT_FALSE(w.Control(IDC_REMOVE).Enabled());
    // Done takes the Cancel id. Remove has already withdrawn the grant, which the check after the
    // dialog confirms.
    EXPECT_TRUE(w.Click(ui::kIdCancel));  // "&Done"
  });
  ASSERT_TRUE(console_->ContextCommand(hq_environment_ + "/Settings", "Delegate ADM files"));
  EXPECT_TRUE(MessageBoxes().empty());
  std::string sddl;
  sec::SecurityDescriptor sd;
  EXPECT_EQ(files::GetFileSecurity(kDesktopAdm, sec::security_info::kDacl, &sd), 0u);
  EXPECT_EQ(sec::FormatSddl(sd, &sddl), S_OK);
  EXPECT_EQ(sddl.find("0x1200bd"), std::string::npos) << sddl;
}

TEST_F(DelegateAdmScenario, AGpoWithoutAnAdmFolderOpensWithNothingToAddOrRemove) {
  // The Adm folder of the Sales GPO is removed through its local copy. TestGpo needs only the
  // folder path for Local.
  std::filesystem::remove_all(Local(TestGpo{"", "", "", kSalesFolder}) / "Adm");
  ui_.Once(WindowMatch::Template(IDD_DELEGATE_ADM), [](WindowDriver& w) {
    EXPECT_EQ(w.Control(IDC_ADM_FILES).Items(), std::vector<std::string>{});
    // With no files listed there is nothing to add, so Add (the OK id) is disabled.
    EXPECT_FALSE(w.Control(ui::kIdOk).Enabled());
    EXPECT_FALSE(w.Control(IDC_REMOVE).Enabled());
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  });
  ASSERT_TRUE(console_->ContextCommand(kSalesBrowser + "/Settings", "Delegate ADM files"));
}

}  // namespace
}  // namespace vevuzad::testing
