// The console on the demo domain corp.example, as an administrator first meets it: the whole
// tree below the domain (OUs nested as in the directory, each container's links last gPLink
// entry first, the link to a deleted GPO left out, Filters and Settings under every link), and
// the property pages of an OU with Block Policy Inheritance and of a GPO link.
#include <algorithm>
#include <set>

#include "nodes/scenarios/policy_scenario.h"
#include "platform/grouppolicy/gpo_pages.h"
#include "resources/resource.h"
#include "tools/demo-domain/demo_domain.h"

namespace vevuzad::testing {
namespace {

using namespace plat;

class DemoDomainScenario : public PolicyScenario {
 protected:
  HRESULT CreateDomain(std::string* error) override { return nimba::demo::CreateDemoDomain(error); }

  // Expands every node of the tree until no new node shows. Leaves take no expand: the tree
  // compared afterwards says whether anything is missing.
  void ExpandAll() {
    std::set<std::string> tried;
    for (bool grew = true; grew;) {
      grew = false;
      for (const std::string& path : console_->TreePaths()) {
        if (!tried.insert(path).second) continue;
        if (!console_->Tree().TreeExpanded(path)) console_->Expand(path);
        grew = true;
      }
    }
  }
};

// The console's tree, below the domain, as the README draws the demo domain, except that the
// OUs show in the directory's order: Domain Controllers, made with the domain, first.
std::vector<std::string> DemoTree() {
  const std::vector<std::string> links = {
      "Default Domain Policy",
      "Corp Security Baseline",
      "Domain Controllers",
      "Domain Controllers/Default Domain Controllers Policy",
      "Headquarters",
      "Headquarters/Headquarters User Environment",
      "Headquarters/Sales",
      "Headquarters/Sales/Sales Browser Settings",
      "Headquarters/Sales/Europe",
      "Headquarters/Sales/North America",
      "Headquarters/Engineering",
      "Headquarters/Engineering/Engineering Workstations",
      "Headquarters/Finance",
      "Branch Offices",
      "Branch Offices/Branch Office Policy",
      "Branch Offices/Lyon",
      "Branch Offices/Osaka",
      "Branch Offices/Osaka/Branch Office Policy",
      "Servers",
      "Servers/Corp Security Baseline",
      "Workstations",
      "Workstations/Corp Security Baseline",
  };
  const std::set<std::string> link_nodes = {
      "Default Domain Policy", "Corp Security Baseline", "Default Domain Controllers Policy",
      "Headquarters User Environment", "Sales Browser Settings", "Engineering Workstations",
      "Branch Office Policy"};
  std::vector<std::string> paths{kRoot, kDomain};
  for (const std::string& relative : links) {
    const std::string path = std::string(kDomain) + "/" + relative;
    paths.push_back(path);
    const std::string leaf = relative.substr(relative.rfind('/') + 1);
    if (link_nodes.count(leaf)) {
      paths.push_back(path + "/Filters");
      paths.push_back(path + "/Settings");
    }
  }
  return paths;
}

TEST_F(DemoDomainScenario, TheWholeTreeShowsTheDemoDomainsOusAndLinks) {
  AddAndExpand();
  ExpandAll();
  EXPECT_EQ(console_->TreePaths(), DemoTree());
  EXPECT_TRUE(MessageBoxes().empty());
}

// Branch Offices blocks inheritance; Osaka links the same GPO with both options; Lyon's only
// link is to a GPO that is gone. OK on pages nobody changed leaves every link as it was.
TEST_F(DemoDomainScenario, TheOusAndALinksPropertiesShowTheDemoSettings) {
  const std::string branch = std::string(kDomain) + "/Branch Offices";
  AddAndExpand();
  ASSERT_TRUE(console_->Expand(kDomain));
  ASSERT_TRUE(console_->Expand(branch));
  const std::string lyon_links = LinkText(OuPath("Lyon,OU=Branch Offices"));

  ASSERT_TRUE(console_->Properties(branch, [](WindowDriver& w) {
    EXPECT_EQ(w.PageTitles(), (std::vector<std::string>{"Group Policy", "Object"}));
    EXPECT_EQ(w.Control(IDC_GPO_LINKS).Items(), std::vector<std::string>{"Branch Office Policy"});
    EXPECT_EQ(w.Control(IDC_BLOCK_INHERITANCE).Checked(), 1);
    EXPECT_TRUE(w.Control(IDC_GPO_LINKS).Select(0));
    EXPECT_EQ(w.Control(IDC_NO_OVERRIDE).Checked(), 0);
    EXPECT_EQ(w.Control(IDC_LINK_DISABLED).Checked(), 0);
    EXPECT_TRUE(w.SelectPage(1));
    EXPECT_EQ(w.Page().Control(IDC_OBJECT_NAME).Text(), "OU=Branch Offices");
    EXPECT_EQ(w.Page().Control(IDC_OBJECT_MEMBERS).Items(),
              (std::vector<std::string>{"Branch Staff", "Branch Managers"}));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  }));
  ASSERT_TRUE(console_->Properties(branch + "/Osaka", [](WindowDriver& w) {
    EXPECT_TRUE(w.Control(IDC_GPO_LINKS).Select(0));
    EXPECT_EQ(w.Control(IDC_NO_OVERRIDE).Checked(), 1);
    EXPECT_EQ(w.Control(IDC_LINK_DISABLED).Checked(), 1);
    EXPECT_EQ(w.Control(IDC_BLOCK_INHERITANCE).Checked(), 0);
    EXPECT_TRUE(w.Click(ui::kIdOk));
  }));
  ASSERT_TRUE(console_->Properties(branch + "/Lyon", [](WindowDriver& w) {
    EXPECT_TRUE(w.Control(IDC_GPO_LINKS).Items().empty());
    EXPECT_TRUE(w.Click(ui::kIdOk));
  }));
  EXPECT_EQ(LinkText(OuPath("Lyon,OU=Branch Offices")), lyon_links) << "an empty list writes nothing";

  // The Engineering link: the GPO's own pages, its user settings disabled.
  const std::string engineering = std::string(kDomain) + "/Headquarters/Engineering";
  ASSERT_TRUE(console_->Expand(std::string(kDomain) + "/Headquarters"));
  ASSERT_TRUE(console_->Expand(engineering));
  ASSERT_TRUE(console_->Properties(engineering + "/Engineering Workstations", [](WindowDriver& w) {
    EXPECT_EQ(w.PageTitles(), (std::vector<std::string>{"General", "Security"}));
    EXPECT_EQ(w.Control(gp::general_page::kName).Text(), "Engineering Workstations");
    EXPECT_EQ(w.Control(gp::general_page::kUniqueName).Text(), "{2B9D4F61-7E08-4A3C-B5D2-8C1F0E6A9B47}");
    EXPECT_EQ(w.Control(gp::general_page::kDisableUser).Checked(), 1);
    EXPECT_EQ(w.Control(gp::general_page::kDisableComputer).Checked(), 0);
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  }));
  // The Sales link: filtered to Sales Staff, not to every authenticated user.
  ASSERT_TRUE(console_->Expand(std::string(kDomain) + "/Headquarters/Sales"));
  ASSERT_TRUE(console_->Properties(std::string(kDomain) + "/Headquarters/Sales/Sales Browser Settings",
                                   [](WindowDriver& w) {
    EXPECT_TRUE(w.SelectPage(1));
    const auto trustees = w.Control(gp::security_page::kTrustees).Items();
    auto listed = [&](const std::string& part) {
      return std::any_of(trustees.begin(), trustees.end(),
                         [&](const std::string& t) { return t.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(listed("Sales Staff")) << ::testing::PrintToString(trustees);
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  }));

  EXPECT_EQ(LinkText(OuPath("Branch Offices")),
            "[LDAP://CN={E6F1A382-4C97-4D0B-8E25-9A3B7C0D1F62},CN=Policies,CN=System,DC=corp,DC=example;0]");
  EXPECT_EQ(LinkText(OuPath("Osaka,OU=Branch Offices")),
            "[LDAP://CN={E6F1A382-4C97-4D0B-8E25-9A3B7C0D1F62},CN=Policies,CN=System,DC=corp,DC=example;3]");
  EXPECT_TRUE(MessageBoxes().empty());
}

}  // namespace
}  // namespace vevuzad::testing
