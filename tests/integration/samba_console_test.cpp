// The console on the Samba domain controller: the snap-in added on the Samba domain shows the
// seeded OUs and links; a GPO made with New Group Policy takes a dropped link's folders and is
// deleted with Delete..., each step checked in what Samba holds.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "directory/link_list.h"
#include "platform/base/text.h"
#include "platform/files/config.h"
#include "platform/files/profile.h"
#include "resources/resource.h"
#include "snapin/scenarios/scenario_fixture.h"
#include "tests/integration/samba_dc.h"

namespace nimba::integration {
namespace {

namespace fs = std::filesystem;
using vevuzad::testing::kRoot;
using vevuzad::testing::WindowDriver;
using vevuzad::testing::WindowMatch;

// The domain's node in the tree.
const std::string kDomainNode = vevuzad::testing::kDomain;
const std::string kSales = kDomainNode + "/Sales";
const std::string kEngineering = kDomainNode + "/Engineering";
const std::string kSalesDn = std::string("OU=Sales,") + kDomainDn;

class SambaConsole : public vevuzad::testing::VEVuzadScenario {
 protected:
  void SetUp() override {
    REQUIRE_SAMBA_DC();
    VEVuzadScenario::SetUp();
  }
  HRESULT CreateDomain(std::string*) override {
    ConfigureController(Access::kKerberos);
    // The console's own steps still reach SYSVOL through a mapping of the controller's folder;
    // the GPO store, Group Policy object and outage tests go over SMB.
    for (const std::string host : {std::string(kDomain), std::string("dc1.") + kDomain})
      plat::files::SetPlatformConfigValue("Shares", "\\\\" + host + "\\sysvol", SambaSysvol().string());
    return S_OK;
  }
};

std::string Under(const std::string& parent, const std::string& name) { return parent + "/" + name; }

TEST_F(SambaConsole, TheSeededDomainThenANewGpoTakesADroppedLinkAndIsDeleted) {
  AddAndExpand();
  for (const std::string& path : {kDomainNode, kSales, kEngineering, Under(kSales, "East")})
    ASSERT_TRUE(console_->Expand(path)) << path;
  // Links first (the last gPLink entry first), then the OUs in the directory's order.
  std::vector<std::string> tree = console_->TreePaths();
  ASSERT_GE(tree.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(tree.begin(), tree.begin() + 3),
            (std::vector<std::string>{kRoot, kDomainNode, Under(kDomainNode, "Default Domain Policy")}));
  std::sort(tree.begin() + 3, tree.end());
  EXPECT_EQ(std::vector<std::string>(tree.begin() + 3, tree.end()),
            (std::vector<std::string>{
                Under(kDomainNode, "Domain Controllers"), kEngineering, Under(kEngineering, "Engineering Tools"),
                Under(kEngineering, "Sales Desktop"), kSales, Under(kSales, "East"), Under(kSales, "Sales Desktop")}));
  const auto at = [&](const std::string& path) {
    const std::vector<std::string> paths = console_->TreePaths();
    return std::find(paths.begin(), paths.end(), path) - paths.begin();
  };
  EXPECT_LT(at(Under(kEngineering, "Engineering Tools")), at(Under(kEngineering, "Sales Desktop")));
  EXPECT_LT(at(Under(kSales, "Sales Desktop")), at(Under(kSales, "East")));

  // New Group Policy on Sales: the GPO in Samba's directory and SYSVOL, linked last.
  const std::string sales_links = SambaValues(kSalesDn, "gPLink").at(0);
  ui_.Once(WindowMatch::Template(IDD_NEW_POLICY), [](WindowDriver& w) {
    EXPECT_TRUE(w.Type(IDC_POLICY_NAME, "Console Policy"));
    EXPECT_TRUE(w.Click(plat::ui::kIdOk));
  });
  ASSERT_TRUE(console_->ContextCommand(kSales, "New/Group Policy"));
  const std::string links = SambaValues(kSalesDn, "gPLink").at(0);
  ASSERT_EQ(LinkCount(links), 2u) << links;
  EXPECT_EQ(LinkEntryOf(links, 0), sales_links);
  const std::string created = LinkPathOf(links, 1);
  const std::string guid = created.substr(created.find('{'), 38);
  const std::string dn = created.substr(7);
  EXPECT_EQ(SambaValues(dn, "displayName"), std::vector<std::string>{"Console Policy"});
  const fs::path folder = SambaSysvol() / kDomain / "Policies" / guid;
  ASSERT_TRUE(fs::is_regular_file(folder / "GPT.INI"));
  EXPECT_EQ(console_->TreePaths().at(at(kSales) + 1), Under(kSales, "Console Policy"));

  // Engineering Tools dropped on it: its Machine and User folders replaced by copies of the
  // seeded GPO's (empty), its version raised in both halves.
  std::ofstream(folder / "Machine" / "replaced.txt") << "gone after the drop";
  ASSERT_TRUE(console_->Drag(Under(kEngineering, "Engineering Tools"), Under(kSales, "Console Policy")));
  EXPECT_FALSE(fs::exists(folder / "Machine" / "replaced.txt"));
  EXPECT_TRUE(fs::is_directory(folder / "Machine"));
  EXPECT_TRUE(fs::is_directory(folder / "User"));
  EXPECT_EQ(SambaValues(dn, "versionNumber"), std::vector<std::string>{std::to_string(0x00010001)});
  EXPECT_EQ(plat::files::ReadProfileString((folder / "GPT.INI").string(), "General", "Version", "<none>"),
            std::to_string(0x00010001));

  // Delete... removing the link and the GPO: Sales links what it linked before, the GPO and its
  // folder are gone.
  ui_.Once(WindowMatch::Template(IDD_GPO_DELETE), [](WindowDriver& w) {
    EXPECT_TRUE(w.Click(IDC_DELETE_GPO));
    EXPECT_TRUE(w.Click(plat::ui::kIdOk));
  });
  ui_.Once(WindowMatch::MessageBoxWith("permanently delete"),
           [](WindowDriver& box) { EXPECT_TRUE(box.Answer(plat::ui::kIdYes)); });
  ASSERT_TRUE(console_->ContextCommand(Under(kSales, "Console Policy"), "Delete..."));
  EXPECT_EQ(SambaValues(kSalesDn, "gPLink"), std::vector<std::string>{sales_links});
  EXPECT_TRUE(SambaValues(dn, "objectClass").empty());
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(MessageBoxes().size(), 1u) << "only the question";
}

}  // namespace
}  // namespace nimba::integration
