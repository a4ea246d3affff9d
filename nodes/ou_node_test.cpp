// An OU node: its name, images and path, and its children: links first, then child OUs only.
#include "nodes/ou_node.h"

#include <gtest/gtest.h>

#include "directory/gpo_catalog.h"
#include "nodes/domain_test_fixture.h"
#include "nodes/policy_node.h"
#include "resources/resource.h"

namespace nodes_testing {
namespace {

using namespace plat;
using namespace plat::mmc;
using ui::automation::WindowDriver;
using ui::automation::WindowMatch;

using OUNodeTest = DomainNodesTest;

TEST_F(OUNodeTest, TakesItsNameFromTheDirectory) {
  const std::string sales = AddOu(kDomainDn, "Sales");
  CGpoCatalog catalog;
  COUNode node(PathOf(sales), catalog);
  EXPECT_EQ(node.display_name(), u"Sales");
  EXPECT_EQ(node.ads_path(), PathOf(sales));
  ScopeDataItem* scope = nullptr;
  ResultDataItem* result = nullptr;
  ASSERT_EQ(node.GetScopeData(&scope), S_OK);
  ASSERT_EQ(node.GetResultData(&result), S_OK);
  EXPECT_EQ(scope->nImage, IMAGE_OU);
  EXPECT_EQ(scope->nOpenImage, IMAGE_OU_OPEN);
  EXPECT_EQ(result->nImage, IMAGE_OU);

  // An OU that does not exist still makes a node; the failed bind only leaves its name empty.
  COUNode gone(PathOf("OU=Gone," + std::string(kDomainDn)), catalog);
  EXPECT_EQ(gone.display_name(), u"") << "an OU that cannot be read has no name";
}

TEST_F(OUNodeTest, ExpansionShowsLinksLastEntryFirstThenChildOusOnly) {
  const std::string sales = AddOu(kDomainDn, "Sales");
  AddOu(sales, "East");
  AddObject(sales, "container", "CN=Printers");
  AddOu(sales, "West");
  const std::string first = NewGpo("First Linked");
  const std::string second = NewGpo("Second Linked");
  const std::string gone = NewGpo("Gone Later");
  Link(sales, first);
  Link(sales, gone);
  Link(sales, second);
  CGpoCatalog catalog;
  // The catalog is loaded before the deletion below, so it still lists Gone Later when the node
  // expands.
  ASSERT_TRUE(catalog.Load("DC1"));
  {
    // The GPO is deleted after the catalog was read: its link is dropped all the same.
    com::ComPtr<gp::IGroupPolicyObject> object;
    ASSERT_EQ(gp::CreateGroupPolicyObject(&object), S_OK);
    ASSERT_EQ(object->OpenDSGPO(Wide(gone), 0), S_OK);
    ASSERT_EQ(object->Delete(), S_OK);
  }

  COUNode node(PathOf(sales), catalog);
  ASSERT_EQ(node.InsertScopeItem(console_.Get(), FakeConsole::kTop), S_OK);
  ASSERT_EQ(node.children().Expand(console_.Get(), node.scope_handle()), S_OK);
  // The links were added First, Gone, Second. Expansion shows the last one linked first and drops
  // the deleted GPO. Among children it lists only OUs, so the Printers container is absent.
  EXPECT_EQ(console_->Paths(), (std::vector<std::string>{"Sales", "Sales/Second Linked", "Sales/First Linked",
                                                         "Sales/East", "Sales/West"}));
  // front() is the first link shown, which is Second Linked.
  ASSERT_EQ(node.children().links().size(), 2u);
  const CPolicyNode& link = *node.children().links().front();
  EXPECT_EQ(link.gpo_path(), second);
  EXPECT_EQ(link.container_path(), PathOf(sales));
  EXPECT_EQ(link.controller_name(), u"DC1");
  EXPECT_EQ(link.usage_counter(), catalog.Lookup(second)) << "the catalog's counter, shared";
}

TEST_F(OUNodeTest, CommandsOnAnOuThatIsGoneFailWithTheDirectorysStatus) {
  const std::string existing = NewGpo("Existing Policy");
  CGpoCatalog catalog;
  ASSERT_TRUE(catalog.Load("DC1"));
  COUNode gone(PathOf("OU=Gone," + std::string(kDomainDn)), catalog);
  ASSERT_EQ(gone.InsertScopeItem(console_.Get(), FakeConsole::kTop), S_OK);
  // Expanding a missing OU adds no children, yet it returns S_OK.
  ASSERT_EQ(gone.children().Expand(console_.Get(), gone.scope_handle()), S_OK) << "nothing to show is no failure";

  ui_.Once(WindowMatch::Template(IDD_ADD_POLICY), [](WindowDriver& w) {
    EXPECT_TRUE(w.SelectText(IDC_POLICY_LIST, "Existing Policy"));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  // The dialog is answered, but there is no OU to write the link to, so the command returns a
  // failing HRESULT.
  EXPECT_LT(gone.Command(ID_LINK_GROUP_POLICY, console_->owner(), CCT_SCOPE), 0);

  // The GPO is created, and stays in the catalog, but there is nothing to link it to.
  ui_.Once(WindowMatch::Template(IDD_NEW_POLICY), [](WindowDriver& w) {
    EXPECT_TRUE(w.Type(IDC_POLICY_NAME, "Orphan Policy"));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  EXPECT_LT(gone.Command(ID_NEW_GROUP_POLICY, console_->owner(), CCT_SCOPE), 0);
  // The two GPOs are Existing Policy and the newly created Orphan Policy.
  EXPECT_EQ(catalog.paths().size(), 2u);
  // Only the node itself is in the console, under its empty name, so neither command added a
  // child.
  EXPECT_EQ(console_->Paths(), std::vector<std::string>{""}) << "the unnamed OU alone";
}

}  // namespace
}  // namespace nodes_testing
