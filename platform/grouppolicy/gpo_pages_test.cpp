/*
 * Tests drive a GPO's property sheet through UI automation and then check what reached the
 * directory. ShowPages builds a modal sheet from the GPO's pages and hands the window to a
 * callback that plays the user. The tests cover the General page (summary fields and the disable
 * switches, stored in the GPO's "flags" attribute), a read-only open that disables every change,
 * and the Security page's trustee list, per-trustee rights, and adding or removing accounts.
 * Directory state is read back through the fixture's BindPath and, for ACLs, through the same
 * TrusteesOf and PermissionsOf helpers that the page uses.
 */
#include "platform/grouppolicy/gpo_pages.h"

#include <gtest/gtest.h>

#include "platform/ads/security_view.h"
#include "platform/grouppolicy/gpo_permissions.h"
#include "platform/grouppolicy/gpo_test_domain.h"
#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "platform/ui/property_sheet.h"

namespace plat::gp {
namespace {

using testing::GpoTestDomain;
using ui::automation::WindowDriver;
using ui::automation::WindowMatch;

class GpoPagesTest : public GpoTestDomain {
 protected:
  // Shows the GPO's pages in a sheet, as a console does, with `user` acting on it.
  int ShowPages(const com::ComPtr<IGroupPolicyObject>& gpo, std::function<void(WindowDriver&)> user) {
    // The GPO fills this vector and the sheet takes ownership of each page, in the order
    // GetPropertySheetPages produced them.
    std::vector<std::unique_ptr<ui::PropertyPage>> pages;
    EXPECT_EQ(gpo->GetPropertySheetPages(&pages), S_OK);
    ui::PropertySheet sheet("Policy Properties");
    for (auto& page : pages) sheet.AddPage(std::move(page));
    // The callback must be registered before DoModal, because DoModal blocks until the sheet
    // closes. Automation runs `user` once, when a window with this title appears.
    ui_.Once(WindowMatch::Title("Policy Properties"), std::move(user));
    // The result tells how the sheet was closed; the first test expects 1 after OK.
    return sheet.DoModal();
  }

  // Automation failures are reported as Google Test failures instead of being thrown.
  ui::automation::Automation ui_{ui::automation::ReportToGoogleTest()};
};

TEST_F(GpoPagesTest, GeneralPageShowsTheGpoAndDisablesItsSections) {
  auto gpo = NewGpo(u"Kiosk Lockdown");
  // Two machine saves and one user save, so the Revisions field should read "2 (Computer), 1
  // (User)".
  ASSERT_EQ(gpo->Save(true, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid), S_OK);
  ASSERT_EQ(gpo->Save(true, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid), S_OK);
  ASSERT_EQ(gpo->Save(false, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid), S_OK);

  const int result = ShowPages(gpo, [&](WindowDriver& sheet) {
    EXPECT_EQ(sheet.PageTitles(), (std::vector<std::string>{"General", "Security"}));
    EXPECT_EQ(sheet.Control(general_page::kName).Text(), "Kiosk Lockdown");
    EXPECT_EQ(sheet.Control(general_page::kUniqueName).Text(), NameOf(gpo));
    EXPECT_EQ(sheet.Control(general_page::kRevisions).Text(), "2 (Computer), 1 (User)");
    EXPECT_EQ(sheet.Control(general_page::kDomain).Text(), "corp.example");
    // Only the length is checked, because the creation time depends on when the test runs.
    EXPECT_EQ(sheet.Control(general_page::kCreated).Text().size(), 19u);
    EXPECT_EQ(sheet.Control(general_page::kDisableUser).Checked(), 0);
    EXPECT_TRUE(sheet.Check(general_page::kDisableUser));
    // Apply becomes enabled once a switch changes, which shows the page marked itself as changed.
    EXPECT_TRUE(sheet.Control(ui::kIdApply).Enabled());
    EXPECT_TRUE(sheet.Click(ui::kIdOk));
  });
  EXPECT_EQ(result, 1);
  // OK stores the checked switch in the GPO's "flags" attribute. Only the user bit is set, so the
  // value equals kDisableUser exactly.
  EXPECT_EQ(NumberOf(*BindPath(ControllerPathOf(gpo)), u"flags"), options::kDisableUser);

  // Opened afresh, the page shows what is stored; unchecking gives the section back.
  auto again = Open(PathOf(gpo), 0);
  // A second object opened from the same path reads the switches back from the directory, not from
  // the first object's memory.
  ShowPages(again, [&](WindowDriver& sheet) {
    EXPECT_EQ(sheet.Control(general_page::kDisableUser).Checked(), 1);
    EXPECT_EQ(sheet.Control(general_page::kDisableComputer).Checked(), 0);
    EXPECT_TRUE(sheet.Check(general_page::kDisableUser, false));
    EXPECT_TRUE(sheet.Check(general_page::kDisableComputer));
    EXPECT_TRUE(sheet.Click(ui::kIdOk));
  });
  // Unchecking user and checking computer replaces the stored value, so exactly the machine bit
  // remains.
  EXPECT_EQ(NumberOf(*BindPath(ControllerPathOf(gpo)), u"flags"), options::kDisableMachine);
}

TEST_F(GpoPagesTest, ReadOnlyPagesOfferNoChange) {
  // Flags 0 skips loading the registry; this test needs only the directory entry.
  auto created = NewGpo(u"Look only", 0);
  auto gpo = Open(PathOf(created), open_flags::kReadOnly);
  ShowPages(gpo, [&](WindowDriver& sheet) {
    EXPECT_FALSE(sheet.Control(general_page::kDisableUser).Enabled());
    // Check returns false when the control is disabled, so the checkbox cannot be toggled at all.
    EXPECT_FALSE(sheet.Check(general_page::kDisableUser));
    ASSERT_TRUE(sheet.SelectPage(1));
    EXPECT_FALSE(sheet.Control(security_page::kAdd).Enabled());
    EXPECT_FALSE(sheet.Control(security_page::kRemove).Enabled());
    EXPECT_TRUE(sheet.Click(ui::kIdCancel));
  });
}

TEST_F(GpoPagesTest, SecurityPageListsTrusteesAndTheirRights) {
  auto gpo = NewGpo(u"Filtered", 0);
  ShowPages(gpo, [&](WindowDriver& sheet) {
    ASSERT_TRUE(sheet.SelectPage(1));
    auto trustees = sheet.Control(security_page::kTrustees);
    const auto names = trustees.Items();
    // The new GPO's DACL yields six distinct trustees. The list is printed on failure to show
    // which trustees differ.
    ASSERT_EQ(names.size(), 6u) << ::testing::PrintToString(names);
    int users = -1;
    // The index is found by substring, so the test does not depend on where Authenticated Users
    // falls in DACL order.
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
      if (names[i].find("Authenticated Users") != std::string::npos) users = i;
    ASSERT_GE(users, 0);
    ASSERT_TRUE(trustees.Select(users));
    // The rows follow kDefinitions order. Authenticated Users shows "Yes" only for Read and Apply
    // Group Policy.
    EXPECT_EQ(sheet.Control(security_page::kPermissions).Rows(),
              (std::vector<std::vector<std::string>>{{"Full Control", "", ""},
                                                     {"Read", "Yes", ""},
                                                     {"Write", "", ""},
                                                     {"Create All Child Objects", "", ""},
                                                     {"Delete All Child Objects", "", ""},
                                                     {"Apply Group Policy", "Yes", ""}}));
    EXPECT_TRUE(sheet.Click(ui::kIdCancel));
  });
}

// Adding an account grants it read and apply (security filtering); removing one takes away its
// own ACEs. Nothing reaches the directory before Apply or OK.
TEST_F(GpoPagesTest, SecurityPageAddsAndRemovesAccounts) {
  auto gpo = NewGpo(u"Filtered", 0);
  // Binds the GPO afresh and returns the allowed rights of every trustee whose name contains
  // `part`, joined by commas. It returns "listed" if a matching trustee has no allowed right, and
  // "" if no trustee matches. It reads the stored DACL, so it shows only what Apply or OK wrote.
  auto rights_of = [&](const std::string& part) {
    std::unique_ptr<ads::SecurityDescriptorView> view;
    EXPECT_EQ(ads::SecurityDescriptorView::Read(*BindPath(ControllerPathOf(gpo)), &view), S_OK);
    std::string out;
    for (const auto& trustee : TrusteesOf(view->Dacl())) {
      if (Utf16ToUtf8(trustee).find(part) == std::string::npos) continue;
      for (const PermissionState& p : PermissionsOf(view->Dacl(), trustee))
        if (p.allowed) out += std::string(out.empty() ? "" : ",") + p.name;
      if (out.empty()) out = "listed";
    }
    return out;
  };

  // Registered before the sheet opens, because adding the unknown account raises a message box
  // that must be dismissed for the callback to go on.
  ui_.AnswerMessageBox("cannot be added", ui::kIdOk);
  ShowPages(gpo, [&](WindowDriver& sheet) {
    ASSERT_TRUE(sheet.SelectPage(1));
    EXPECT_TRUE(sheet.Type(security_page::kAccountName, "CORP\\nobody-here"));
    EXPECT_TRUE(sheet.Click(security_page::kAdd));
    // The failed add leaves the list at its original six trustees.
    EXPECT_EQ(sheet.Control(security_page::kTrustees).Items().size(), 6u);

    EXPECT_TRUE(sheet.Type(security_page::kAccountName, "CORP\\Administrator"));
    EXPECT_TRUE(sheet.Click(security_page::kAdd));
    const auto names = sheet.Control(security_page::kTrustees).Items();
    ASSERT_EQ(names.size(), 7u);
    // The added account goes to the end (index 6) and becomes the selection.
    EXPECT_EQ(sheet.Control(security_page::kTrustees).Selection(), std::vector<int>{6});
    EXPECT_NE(names[6].find("Administrator"), std::string::npos);
    EXPECT_EQ(rights_of("Administrator"), "");  // not yet applied
    EXPECT_TRUE(sheet.Click(ui::kIdApply));
    EXPECT_EQ(rights_of("Administrator"), "Read,Apply Group Policy");

    // Selecting by the saved text makes Remove act on the added account.
    ASSERT_TRUE(sheet.Control(security_page::kTrustees).SelectText(names[6]));
    EXPECT_TRUE(sheet.Click(security_page::kRemove));
    EXPECT_EQ(sheet.Control(security_page::kTrustees).Items().size(), 6u);
    EXPECT_TRUE(sheet.Click(ui::kIdOk));
  });
  // OK wrote the removal, so the Administrator has no entry left, while Authenticated Users keeps
  // its rights.
  EXPECT_EQ(rights_of("Administrator"), "");
  EXPECT_EQ(rights_of("Authenticated Users"), "Read,Apply Group Policy");
  // Exactly one message box appeared: the one for the unknown account.
  EXPECT_EQ(ui_.MessageBoxTexts().size(), 1u);
}

}  // namespace
}  // namespace plat::gp
