// The domain node on its own, with a console that only keeps a scope tree: construction, the
// rebuild after a restore and who keeps the replaced nodes, commands before the first expansion,
// the taskpad's tasks, Restore's folder, and the property pages' data-object types.
#include "nodes/domain_node.h"

#include <gtest/gtest.h>

#include "nodes/domain_test_fixture.h"
#include "nodes/ou_node.h"
#include "nodes/policy_node.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/tree_view_control.h"
#include "platform/ui/window_system.h"
#include "resources/resource.h"

namespace nodes_testing {
namespace {

using namespace plat;
using namespace plat::mmc;
using ui::automation::WindowDriver;
using ui::automation::WindowMatch;

// Every test here works on the fixture's directory and fake console. NewGpo, Link and AddOu change
// the directory that the node reads.
class DomainNodeTest : public DomainNodesTest {
 protected:
  // The domain node inserted below the console's top item, as the root inserts it.
  std::unique_ptr<CDomainNode> InsertedDomain() {
    // "DC1" matches the controller in the test content's kDomainPath.
    auto node = std::make_unique<CDomainNode>(u"corp.example", u"DC1");
    EXPECT_EQ(node->InsertScopeItem(console_.Get(), FakeConsole::kTop), S_OK);
    return node;
  }
  // This expands through the children helper directly, as MMCN_EXPAND would after recording the
  // handle that InsertScopeItem set.
  HRESULT Expand(CDomainNode& node) { return node.children().Expand(console_.Get(), node.scope_handle()); }
  // Chooses the domain-wide command `id` as the console does.
  HRESULT Command(CDomainNode& node, std::int32_t id) { return node.Command(id, console_->owner(), CCT_SCOPE); }
  // The task number travels in lVal, as the taskpad delivers it.
  HRESULT Task(CDomainNode& node, std::int32_t number) {
    Variant arg;
    arg.lVal = number;
    return node.TaskNotify(console_.Get(), &arg, nullptr);
  }
};

// The constructor alone loads the catalog, without any console, so a GPO made beforehand is
// already found.
TEST_F(DomainNodeTest, ConstructionLoadsTheCatalogThroughTheController) {
  const std::string sales = NewGpo("Sales Policy");
  CDomainNode node(u"corp.example", u"DC1");
  EXPECT_EQ(node.display_name(), u"corp.example");
  EXPECT_EQ(node.ads_path(), u"LDAP://DC1");
  EXPECT_TRUE(node.catalog().loaded());
  EXPECT_EQ(node.catalog().controller(), "DC1");
  EXPECT_NE(node.catalog().Lookup(sales), nullptr);
  EXPECT_EQ(node.backup_folder(), "");
  ScopeDataItem* scope = nullptr;
  ResultDataItem* result = nullptr;
  ASSERT_EQ(node.GetScopeData(&scope), S_OK);
  ASSERT_EQ(node.GetResultData(&result), S_OK);
  EXPECT_EQ(scope->nImage, IMAGE_DOMAIN);
  EXPECT_EQ(scope->nOpenImage, IMAGE_DOMAIN);
  EXPECT_EQ(result->nImage, IMAGE_OU);
}

// Links list last-appended first, so Dropped precedes Kept. The two OUs follow: the fixture's
// Domain Controllers and Sales.
TEST_F(DomainNodeTest, RebuildAfterRestoreListsTheDirectoryAfreshAndKeepsTheOldNodesUntilTheNext) {
  const std::string kept = NewGpo("Kept Policy");
  const std::string dropped = NewGpo("Dropped Policy");
  Link(kDomainDn, kept);
  Link(kDomainDn, dropped);
  AddOu(kDomainDn, "Sales");
  auto domain = InsertedDomain();
  ASSERT_EQ(Expand(*domain), S_OK);
  EXPECT_EQ(console_->Paths(), (std::vector<std::string>{"corp.example", "corp.example/Dropped Policy",
                                                         "corp.example/Kept Policy", "corp.example/Domain Controllers",
                                                         "corp.example/Sales"}));
  // Only link nodes hold the counters of the catalog they were made from.
  const std::weak_ptr<std::int32_t> first_counter = domain->children().links().back()->usage_counter();

  // What a restore changes: a GPO the catalog does not know yet, linked; a link removed.
  const std::string restored = NewGpo("Restored Policy");
  // Restored is appended last, so after the rebuild it takes the first place that Dropped held.
  Link(kDomainDn, restored);
  ASSERT_EQ(RemoveLink(dropped, PathOf(kDomainDn)), S_OK);
  ASSERT_EQ(domain->RebuildAfterRestore(console_.Get()), S_OK);
  EXPECT_EQ(console_->Paths(), (std::vector<std::string>{"corp.example", "corp.example/Restored Policy",
                                                         "corp.example/Kept Policy", "corp.example/Domain Controllers",
                                                         "corp.example/Sales"}));
  EXPECT_NE(domain->catalog().Lookup(restored), nullptr) << "the catalog was read again";
  // Lookup gives the catalog's shared counter, the same pointer AddLinkNode stored. A different
  // pointer shows the reload made new counters.
  EXPECT_NE(domain->catalog().Lookup(kept), first_counter.lock()) << "with new counters";
  // The retired Kept node still owns the old counter, so the weak pointer stays live.
  EXPECT_FALSE(first_counter.expired()) << "the replaced nodes are kept while the console may still name them";

  ASSERT_EQ(domain->RebuildAfterRestore(console_.Get()), S_OK);
  // The second Retire replaces the retired vectors, freeing the nodes of the first expansion.
  EXPECT_TRUE(first_counter.expired()) << "freed by the next rebuild";
  // This matches the five paths after the first rebuild: DeleteItem removed the previous children
  // before the new ones were inserted.
  EXPECT_EQ(console_->item_count(), 5u);
}

TEST_F(DomainNodeTest, RebuildAfterRestoreNeedsTheConsoleAndWaitsForTheFirstExpansion) {
  auto domain = InsertedDomain();
  // A null console fails before the catalog is read.
  EXPECT_EQ(domain->RebuildAfterRestore(nullptr), E_FAIL);
  const std::string later = NewGpo("Later Policy");
  Link(kDomainDn, later);
  ASSERT_EQ(domain->RebuildAfterRestore(console_.Get()), S_OK);
  EXPECT_NE(domain->catalog().Lookup(later), nullptr);
  // No expansion has happened, so only the catalog changed.
  EXPECT_EQ(console_->Paths(), std::vector<std::string>{"corp.example"}) << "the expansion lists the children";
  ASSERT_EQ(Expand(*domain), S_OK);
  EXPECT_EQ(console_->Paths(), (std::vector<std::string>{"corp.example", "corp.example/Later Policy",
                                                         "corp.example/Domain Controllers"}));
}

// Both dialogs are answered once, in the order the commands open them.
TEST_F(DomainNodeTest, CommandsBeforeTheFirstExpansionLeaveTheListingToIt) {
  const std::string existing = NewGpo("Existing Policy");
  auto domain = InsertedDomain();
  ui_.Once(WindowMatch::Template(IDD_NEW_POLICY), [](WindowDriver& w) {
    EXPECT_TRUE(w.Type(IDC_POLICY_NAME, "New Policy"));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  ui_.Once(WindowMatch::Template(IDD_ADD_POLICY), [](WindowDriver& w) {
    EXPECT_TRUE(w.SelectText(IDC_POLICY_LIST, "Existing Policy"));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  ASSERT_EQ(Command(*domain, ID_NEW_GROUP_POLICY), S_OK);
  ASSERT_EQ(Command(*domain, ID_LINK_GROUP_POLICY), S_OK);
  // ShowNewLink inserts nothing while expanded_ is false.
  EXPECT_EQ(console_->Paths(), std::vector<std::string>{"corp.example"});
  // The expansion finds both links in the directory. Existing, appended after New's link, shows
  // first, and neither appears twice.
  ASSERT_EQ(Expand(*domain), S_OK);
  EXPECT_EQ(console_->Paths(), (std::vector<std::string>{"corp.example", "corp.example/Existing Policy",
                                                         "corp.example/New Policy", "corp.example/Domain Controllers"}))
      << "each once, the last linked first";
}

TEST_F(DomainNodeTest, TaskpadTasksRunTheirCommands) {
  auto domain = InsertedDomain();
  ui_.Once(WindowMatch::Template(IDD_SEARCH_GPO), [](WindowDriver& w) { EXPECT_TRUE(w.Click(ui::kIdCancel)); });
  ui_.AnswerMessageBox("Backup Group Policy is not available", ui::kIdOk);
  EXPECT_EQ(Task(*domain, CDomainNode::kSearchTask), S_OK);
  EXPECT_EQ(Task(*domain, CDomainNode::kBackupTask), S_OK);
  // 101 and 104 sit beside the real task numbers, and ID_SEARCH_GROUP_POLICY is a menu ID, so each
  // of them gives E_FAIL.
  for (std::int32_t other : {0, 101, 104, ID_SEARCH_GROUP_POLICY}) EXPECT_EQ(Task(*domain, other), E_FAIL) << other;
  EXPECT_EQ(domain->TaskNotify(console_.Get(), nullptr, nullptr), E_POINTER);
  // Only Backup shows a message box; Search's dialog was cancelled through its handler.
  EXPECT_EQ(ui_.MessageBoxTexts().size(), 1u);
}

// The task and the menu command both reach the same Restore path, so the second call finds
// backup_folder_ already set.
TEST_F(DomainNodeTest, RestoreAsksForTheBackupFolderOnceAndRemembersIt) {
  auto domain = InsertedDomain();
  ui_.Once(WindowMatch::Title("Browse for Folder"), [&](WindowDriver& w) {
    EXPECT_EQ(w.Control(ui::kBrowseTitleId).Text(), "Select GPO Backup Directory:");
    // The user clicks the top folder ("/", which a path of names cannot spell).
    const auto tree = w.Control(ui::kBrowseTreeId);
    ui::InputEvent click{ui::InputKind::kClick};
    click.window = tree.hwnd();
    // The click targets the first child of the tree root, which the comment above calls the top
    // folder.
    click.item = static_cast<std::int64_t>(tree.As<ui::TreeViewControl>()->Children(ui::kTreeRoot).front());
    EXPECT_TRUE(ui::WindowSystem::Get().DeliverInput(click));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  // The 2 answers the not-available message on both Restores.
  ui_.AnswerMessageBox("Restore Group Policy is not available", ui::kIdOk, 2);
  EXPECT_EQ(Task(*domain, CDomainNode::kRestoreTask), S_OK);
  EXPECT_EQ(domain->backup_folder(), "/");
  // No browser handler is left for a second prompt; only the not-available message is answered.
  EXPECT_EQ(Command(*domain, ID_RESTORE_GROUP_POLICY), S_OK) << "no second question";
  EXPECT_EQ(domain->backup_folder(), "/");
}

// Takes the pages a node adds, as the console's sheet does.
class SheetPages : public com::ComObject<IPropertySheetCallback> {
 public:
  HRESULT AddPage(HPropSheetPage page) override {
    // The vector owns each added page through its unique_ptr and frees it with this object.
    pages.emplace_back(page);
    return S_OK;
  }
  // Removing pages is never needed by these tests.
  HRESULT RemovePage(HPropSheetPage) override { return E_NOTIMPL; }
  std::vector<std::unique_ptr<ui::PropertyPage>> pages;
};

// The domain and OU nodes share the container helpers, so each must answer the same four
// data-object types identically.
TEST_F(DomainNodeTest, PropertyPagesForScopeAndResultItemsOnly) {
  CDomainNode domain(u"corp.example", u"DC1");
  CGpoCatalog catalog;
  // The OU gets its own empty catalog, since only its pages are exercised.
  COUNode ou(PathOf(AddOu(kDomainDn, "Sales")), catalog);
  auto sheet = com::MakeComObject<SheetPages>();
  for (CSnapInItem* node : std::initializer_list<CSnapInItem*>{&domain, &ou}) {
    for (DataObjectType type : {CCT_SCOPE, CCT_RESULT}) {
      EXPECT_EQ(node->QueryPagesFor(type), S_OK);
      EXPECT_EQ(node->CreatePropertyPages(sheet.Get(), 0, nullptr, type), S_OK);
    }
    for (DataObjectType type : {CCT_SNAPIN_MANAGER, CCT_UNINITIALIZED}) {
      EXPECT_EQ(node->QueryPagesFor(type), S_FALSE);
      // Unsupported types are refused before any page is added.
      EXPECT_EQ(node->CreatePropertyPages(sheet.Get(), 0, nullptr, type), E_UNEXPECTED);
    }
    // A null sheet is checked before the type, so even a valid type gives E_POINTER.
    EXPECT_EQ(node->CreatePropertyPages(nullptr, 0, nullptr, CCT_SCOPE), E_POINTER);
  }
}

}  // namespace
}  // namespace nodes_testing
