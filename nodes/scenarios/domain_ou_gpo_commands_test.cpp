// New Group Policy and Link Group Policy on the domain and its OUs, as an administrator runs
// them from the context menu.
#include <filesystem>

#include "directory/link_list.h"
#include "nodes/domain_test_content.h"
#include "resources/resource.h"
#include "snapin/scenarios/scenario_fixture.h"

namespace vevuzad::testing {
namespace {

using namespace plat;
using namespace nodes_testing;

// The console path of the Sales OU below the domain node; SalesChildren strips this prefix, so
// "Domain/Sales/East" comes back as "East".
const std::string kSales = std::string(kDomain) + "/Sales";

class DomainOuCommands : public VEVuzadScenario {
 protected:
  // The scope paths below Sales.
  std::vector<std::string> SalesChildren() const {
    std::vector<std::string> children;
    for (const std::string& path : console_->TreePaths())
      if (path.rfind(kSales + "/", 0) == 0) children.push_back(path.substr(kSales.size() + 1));
    return children;
  }
  // Runs Link Group Policy on Sales, choosing the list entry with this text (or none).
  void LinkOnSales(const std::string& entry) {
    // The handler is registered before the command that opens the dialog. An empty entry selects
    // nothing, so OK is clicked with no choice made.
    ui_.Once(WindowMatch::Template(IDD_ADD_POLICY), [entry](WindowDriver& w) {
      if (!entry.empty()) {
        EXPECT_TRUE(w.SelectText(IDC_POLICY_LIST, entry)) << entry;
      }
      EXPECT_TRUE(w.Click(ui::kIdOk));
    });
    ASSERT_TRUE(console_->ContextCommand(kSales, "Link Group Policy"));
  }
};

TEST_F(DomainOuCommands, NewGroupPolicyCreatesTheGpoLinkedToTheOuAndShowsItFirst) {
  const std::string sales = AddOu(kDomainDn, "Sales");
  AddOu(sales, "East");
  Link(sales, NewGpo("Older Policy"));
  AddAndExpand();
  ASSERT_TRUE(console_->Expand(kDomain));
  ASSERT_TRUE(console_->Expand(kSales));

  ui_.Once(WindowMatch::Template(IDD_NEW_POLICY), [](WindowDriver& w) {
    EXPECT_TRUE(w.Type(IDC_POLICY_NAME, "Sales Desktop"));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  ASSERT_TRUE(console_->ContextCommand(kSales, "New/Group Policy"));
  // The new link shows first, ahead of the older link and ahead of the OU East, without a refresh.
  EXPECT_EQ(SalesChildren(), (std::vector<std::string>{"Sales Desktop", "Older Policy", "East"}));

  // The GPO exists, with its folder, and the OU's list links it last (shown first).
  const std::string links = ReadGpLink(sales);
  // Two entries: the older link and the new one. LinkPathOf index 1 is the second, that is the
  // appended last entry.
  ASSERT_EQ(LinkCount(links), 2u);
  const std::string created = LinkPathOf(links, 1);
  EXPECT_EQ(created.rfind("LDAP://CN={", 0), 0u) << created;
  AdsObject gpo;
  std::string name, folder;
  ASSERT_EQ(AdsBind(PathOf(created.substr(7)), &gpo), S_OK);
  ASSERT_EQ(AdsGetString(gpo, "displayName", &name), S_OK);
  EXPECT_EQ(name, "Sales Desktop");
  const std::string guid = created.substr(10, 38);
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.path() / "sysvol" / "corp.example" / "Policies" / guid / "GPT.INI"))
      << guid;
  EXPECT_TRUE(MessageBoxes().empty());

  // Cancel creates nothing.
  ui_.Once(WindowMatch::Template(IDD_NEW_POLICY), [](WindowDriver& w) { EXPECT_TRUE(w.Click(ui::kIdCancel)); });
  ASSERT_TRUE(console_->ContextCommand(kSales, "New/Group Policy"));
  // Cancel must leave gPLink byte-for-byte as it was and add no node.
  EXPECT_EQ(ReadGpLink(sales), links);
  EXPECT_EQ(SalesChildren(), (std::vector<std::string>{"Sales Desktop", "Older Policy", "East"}));
}

TEST_F(DomainOuCommands, LinkGroupPolicyAddsTheChosenGpoAsTheLastChild) {
  const std::string sales = AddOu(kDomainDn, "Sales");
  AddOu(sales, "East");
  const std::string linked = NewGpo("Linked Policy");
  // A child of the policies container whose name cannot be read: an empty list entry.
  AddObject("CN=Policies,CN=System," + std::string(kDomainDn), "container", "CN=Stray");
  const std::string other = NewGpo("Other Policy");
  Link(sales, linked);
  AddAndExpand();
  ASSERT_TRUE(console_->Expand(kDomain));
  ASSERT_TRUE(console_->Expand(kSales));

  ui_.Once(WindowMatch::Template(IDD_ADD_POLICY), [](WindowDriver& w) {
    // The list keeps every child of the policies container, including the empty entry, so index 2
    // is Other Policy.
    EXPECT_EQ(w.Control(IDC_POLICY_LIST).Items(), (std::vector<std::string>{"Linked Policy", "", "Other Policy"}));
    EXPECT_TRUE(w.Select(IDC_POLICY_LIST, 2));  // after the empty entry
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  ASSERT_TRUE(console_->ContextCommand(kSales, "Link Group Policy"));
  // Without a rebuild the linked GPO is appended as the last child, after East.
  EXPECT_EQ(SalesChildren(), (std::vector<std::string>{"Linked Policy", "East", "Other Policy"}));
  const std::string links = ReadGpLink(sales);
  // The new entry is appended to gPLink with options 0.
  EXPECT_EQ(links, "[" + ServerlessPathOf(linked) + ";0][" + ServerlessPathOf(other) + ";0]");

  // After a rebuild of the tree the newest link is shown first.
  ASSERT_TRUE(console_->Refresh(kRoot));
  ASSERT_TRUE(console_->Expand(kDomain));
  ASSERT_TRUE(console_->Expand(kSales));
  // After Refresh the children are rebuilt from gPLink, last entry first, so Other Policy now
  // leads.
  EXPECT_EQ(SalesChildren(), (std::vector<std::string>{"Other Policy", "Linked Policy", "East"}));
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(DomainOuCommands, LinkingWhatIsLinkedOrNothingChangesNothingAndSaysNothing) {
  const std::string sales = AddOu(kDomainDn, "Sales");
  const std::string linked = NewGpo("Linked Policy");
  const std::string elsewhere = NewGpo("Linked Elsewhere");
  Link(sales, linked);
  // A link through a server that cannot be reached: not shown, but its GPO is linked.
  WriteGpLink(sales, ReadGpLink(sales) + "[LDAP://dc9.gone.example/" + ServerlessPathOf(elsewhere).substr(7) + ";0]");
  AddAndExpand();
  ASSERT_TRUE(console_->Expand(kDomain));
  ASSERT_TRUE(console_->Expand(kSales));
  const std::vector<std::string> tree = console_->TreePaths();
  const std::string links = ReadGpLink(sales);
  ASSERT_EQ(SalesChildren(), std::vector<std::string>{"Linked Policy"});

  // Three cases: a GPO already linked and shown, a GPO linked only through the unreachable server,
  // and no choice at all. Each must leave gPLink and the tree as they were and show no message
  // box.
  for (const char* entry : {"Linked Policy", "Linked Elsewhere", ""}) {
    LinkOnSales(entry);
    EXPECT_EQ(ReadGpLink(sales), links) << entry;
    EXPECT_EQ(console_->TreePaths(), tree) << entry;
  }
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(DomainOuCommands, TheDomainLinksAndCreatesLikeAnOu) {
  const std::string existing = NewGpo("Existing Policy");
  AddAndExpand();
  ASSERT_TRUE(console_->Expand(kDomain));
  ui_.Once(WindowMatch::Template(IDD_ADD_POLICY), [](WindowDriver& w) {
    EXPECT_TRUE(w.SelectText(IDC_POLICY_LIST, "Existing Policy"));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  ASSERT_TRUE(console_->ContextCommand(kDomain, "Link Group Policy"));
  ui_.Once(WindowMatch::Template(IDD_NEW_POLICY), [](WindowDriver& w) {
    EXPECT_TRUE(w.Type(IDC_POLICY_NAME, "Domain Wide"));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  ASSERT_TRUE(console_->ContextCommand(kDomain, "New/Group Policy"));
  // On the domain, New puts its link first, while Link appends after the Domain Controllers OU,
  // just as on an OU.
  EXPECT_EQ(console_->TreePaths(),
            (std::vector<std::string>{kRoot, kDomain, std::string(kDomain) + "/Domain Wide",
                                      std::string(kDomain) + "/Domain Controllers",
                                      std::string(kDomain) + "/Existing Policy"}));
  EXPECT_EQ(LinkCount(ReadGpLink(kDomainDn)), 2u);
}

}  // namespace
}  // namespace vevuzad::testing
