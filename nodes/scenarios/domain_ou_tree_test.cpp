// The tree below the domain node mirrors the domain: at every level the GPO links first (the
// last gPLink entry first, links to GPOs that cannot be read left out), then the child OUs,
// nested as in the directory; containers of other classes are not shown.
#include "nodes/domain_test_content.h"
#include "snapin/scenarios/scenario_fixture.h"

namespace vevuzad::testing {
namespace {

using namespace nodes_testing;

std::vector<std::string> UnderDomain(const std::vector<std::string>& relative) {
  std::vector<std::string> paths{kRoot, kDomain};
  for (const std::string& path : relative) paths.push_back(std::string(kDomain) + "/" + path);
  return paths;
}

TEST_F(VEVuzadScenario, TheTreeMirrorsTheDomain) {
  const std::string sales = AddOu(kDomainDn, "Sales");
  const std::string east = AddOu(sales, "East");
  AddOu(east, "Lab");
  AddObject(sales, "container", "CN=Printers");
  AddOu(sales, "West");
  AddObject(kDomainDn, "container", "CN=Archive");
  const std::string first = NewGpo("First Domain Policy");
  const std::string second = NewGpo("Second Domain Policy");
  const std::string sales_policy = NewGpo("Sales Policy");
  Link(kDomainDn, first);
  // A link to a GPO that is gone, between the two.
  WriteGpLink(kDomainDn, ReadGpLink(kDomainDn) +
                             "[LDAP://CN={0D1E2F30-0000-4000-8000-000000000000},CN=Policies,CN=System," +
                             kDomainDn + ";0]");
  Link(kDomainDn, second);
  Link(sales, sales_policy);

  AddAndExpand();
  ASSERT_TRUE(console_->Expand(kDomain));
  ASSERT_TRUE(console_->Expand(std::string(kDomain) + "/Sales"));
  ASSERT_TRUE(console_->Expand(std::string(kDomain) + "/Sales/East"));
  EXPECT_EQ(console_->TreePaths(),
            UnderDomain({"Second Domain Policy", "First Domain Policy", "Domain Controllers", "Sales",
                         "Sales/Sales Policy", "Sales/East", "Sales/East/Lab", "Sales/West"}));
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(VEVuzadScenario, ADomainWithoutLinksShowsOnlyItsOus) {
  AddOu(kDomainDn, "Sales");
  NewGpo("Unlinked Policy");
  AddAndExpand();
  ASSERT_TRUE(console_->Expand(kDomain));
  EXPECT_EQ(console_->TreePaths(), UnderDomain({"Domain Controllers", "Sales"}));
}

}  // namespace
}  // namespace vevuzad::testing
