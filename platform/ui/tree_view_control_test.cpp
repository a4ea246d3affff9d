/*
 * Tests the tree view on the sample dialog's tree, id 170. SetUp fills it with four items, and the
 * logging parent writes each notify it gets as "notify 170 <code>". Direct TreeViewControl calls
 * stand for the program. The automation driver and delivered input events stand for the user. That
 * split matters because expansion is reported only on the user's path. Tests that need the parent
 * to answer differently build their own one-handler dialog.
 */
#include "platform/ui/tree_view_control.h"

#include "platform/ui/ui_test_fixture.h"

namespace plat::ui {
namespace {

using namespace plat::ui::test;

class TreeViewTest : public SampleDialogTest {
 protected:
  void SetUp() override {
    SampleDialogTest::SetUp();
    tree = dlg.TreeView(kTree);
    // Policy goes in with kTreeFirst after sales went in with kTreeLast, so domain's children are
    // {policy, sales}. The item data runs 1 to 4 in insertion order.
    domain = tree->InsertItem(kTreeRoot, kTreeLast, "corp.example", 15, 15, 1);
    sales = tree->InsertItem(domain, kTreeLast, "Sales", 2, 1, 2);
    policy = tree->InsertItem(domain, kTreeFirst, "Default Domain Policy", 7, 7, 3);
    filters = tree->InsertItem(policy, kTreeLast, "Filters", 8, 8, 4);
    // Drops whatever was logged while the tree was built, so each test counts only its own
    // messages.
    dlg.log.clear();
  }
  // Counts exact whole-line matches, so "notify 170 -401" does not also match "notify 170 -4010".
  int Count(const std::string& line) { return std::count(dlg.log.begin(), dlg.log.end(), line); }

  TreeViewControl* tree = nullptr;
  TreeItem domain = 0, sales = 0, policy = 0, filters = 0;
};

TEST_F(TreeViewTest, ItemsKeepTheirPlaceParentsAndData) {
  // Paths join item texts with '/' and list depth first, children in sibling order.
  EXPECT_EQ(Control(kTree).TreePaths(),
            (std::vector<std::string>{"corp.example", "corp.example/Default Domain Policy",
                                      "corp.example/Default Domain Policy/Filters",
                                      "corp.example/Sales"}));
  EXPECT_EQ(tree->Root(), domain);
  EXPECT_EQ(tree->Child(domain), policy);
  EXPECT_EQ(tree->NextSibling(policy), sales);
  EXPECT_EQ(tree->PrevSibling(sales), policy);
  EXPECT_EQ(tree->Parent(filters), policy);
  EXPECT_EQ(tree->Parent(domain), 0u);
  EXPECT_EQ(tree->ItemData(sales), 2);
  // An unknown parent handle makes insertion fail with 0 rather than add a top-level item.
  EXPECT_EQ(tree->InsertItem(9999, kTreeLast, "orphan"), 0u);
  const TreeItem after = tree->InsertItem(domain, policy, "Between");
  EXPECT_EQ(tree->NextSibling(policy), after);
  // Sorted insertion under domain compares "Accounts" with "Between", "Default Domain Policy" and
  // "Sales", and it lands first.
  const TreeItem sorted = tree->InsertItem(domain, kTreeSort, "Accounts");
  EXPECT_EQ(tree->Child(domain), sorted);
}

TEST_F(TreeViewTest, SelectionChangesAreReportedAndCanBeRefused) {
  EXPECT_TRUE(tree->SelectItem(sales));
  // A program-made selection is still reported, once as changing (-401) and once as changed
  // (-402).
  EXPECT_EQ(Count("notify 170 -401"), 1);
  EXPECT_EQ(Count("notify 170 -402"), 1);
  EXPECT_TRUE(Control(kTree).SelectTreeItem("corp.example/Default Domain Policy"));
  EXPECT_EQ(tree->selection(), policy);
  // A user click ends with notify::kClick (-2) after the change notifications.
  EXPECT_EQ(dlg.log.back(), "notify 170 -2") << "a click after the change";

  struct Refusing : Dialog {
    Refusing() : Dialog(SampleTemplate("Refusing")) {
      // A nonzero answer to kTreeSelChanging is the refusal; the logging dialog always answers 0
      // and so never refuses.
      AddHandler(MessageKind::kNotify, kTree, notify::kTreeSelChanging,
                 [](const Message&) { return std::intptr_t{1}; });
    }
  } r;
  ASSERT_TRUE(r.Create());
  TreeViewControl* t = r.TreeView(kTree);
  const TreeItem item = t->InsertItem(kTreeRoot, kTreeLast, "x");
  EXPECT_FALSE(t->SelectItem(item));
  EXPECT_EQ(t->selection(), 0u);
}

TEST_F(TreeViewTest, OnlyTheUsersExpansionIsReported) {
  EXPECT_TRUE(tree->Expand(domain, ExpandAction::kExpand));
  EXPECT_TRUE(Control(kTree).TreeExpanded("corp.example"));
  // Program expansion sends neither -405 nor -406.
  EXPECT_EQ(Count("notify 170 -405"), 0);
  EXPECT_TRUE(Control(kTree).ExpandTreeItem("corp.example/Sales", true));
  EXPECT_EQ(Count("notify 170 -405"), 1);
  EXPECT_EQ(Count("notify 170 -406"), 1);
  EXPECT_TRUE(Control(kTree).TreeExpanded("corp.example/Sales"));
  // Expanding an item that is already open fails.
  EXPECT_FALSE(Control(kTree).ExpandTreeItem("corp.example/Sales", true)) << "already open";
  EXPECT_FALSE(Control(kTree).ExpandTreeItem("corp.example/Nowhere", true));
  EXPECT_TRUE(tree->Expand(sales, ExpandAction::kToggle));
  EXPECT_FALSE(Control(kTree).TreeExpanded("corp.example/Sales"));
}

TEST_F(TreeViewTest, DeletingTheSelectionMovesItToTheParent) {
  tree->SelectItem(filters);
  dlg.log.clear();
  // Filters was selected and goes with policy's subtree, so the selection falls to policy's
  // parent, domain.
  EXPECT_TRUE(tree->DeleteItem(policy));
  EXPECT_EQ(tree->selection(), domain);
  EXPECT_EQ(tree->Item(filters), nullptr) << "the subtree goes too";
  // Only "changed" is sent: a selection moved by deletion cannot be refused.
  EXPECT_EQ(dlg.log, std::vector<std::string>{"notify 170 -402"});
  // Domain and sales remain.
  EXPECT_EQ(tree->count(), 2);
  tree->DeleteAllItems();
  EXPECT_EQ(tree->count(), 0);
  EXPECT_EQ(tree->selection(), 0u);
  // Sales went with DeleteAllItems, so it is now an unknown item.
  EXPECT_FALSE(tree->DeleteItem(sales));
}

TEST_F(TreeViewTest, RightAndDoubleClicksNameTheirItem) {
  TreeItem clicked = 0;
  struct Probe : Dialog {
    explicit Probe(TreeItem& out) : Dialog(SampleTemplate("Probe")) {
      // This dialog handles only the right-click notify, so no log exists here and the handler
      // records the item the click names.
      AddHandler(MessageKind::kNotify, kTree, notify::kRightClick, [&out](const Message& m) {
        out = m.details().tree_item;
        return std::intptr_t{0};
      });
    }
  } probe(clicked);
  ASSERT_TRUE(probe.Create());
  WindowSystem::Get().Show(probe.hwnd());
  TreeViewControl* t = probe.TreeView(kTree);
  const TreeItem a = t->InsertItem(kTreeRoot, kTreeLast, "a");
  InputEvent e{InputKind::kRightClick, probe.Item(kTree)};
  e.item = a;
  EXPECT_TRUE(WindowSystem::Get().DeliverInput(e));
  EXPECT_EQ(clicked, a);
  EXPECT_EQ(t->selection(), 0u) << "a right click does not select";

  EXPECT_TRUE(Control(kTree).DoubleClickTreeItem("corp.example/Sales"));
  // A double click reports notify::kDoubleClick (-3) last and also selects the item.
  EXPECT_EQ(dlg.log.back(), "notify 170 -3");
  EXPECT_EQ(tree->selection(), sales);
}

TEST_F(TreeViewTest, ADropNamesTheDraggedItemAndItsTarget) {
  std::vector<std::pair<TreeItem, TreeItem>> drops;
  struct Probe : Dialog {
    explicit Probe(std::vector<std::pair<TreeItem, TreeItem>>& out) : Dialog(SampleTemplate("Probe")) {
      AddHandler(MessageKind::kNotify, kTree, notify::kTreeDrop, [&out](const Message& m) {
        out.emplace_back(m.details().tree_item, m.details().tree_drop_target);
        return std::intptr_t{0};
      });
    }
  } probe(drops);
  ASSERT_TRUE(probe.Create());
  WindowSystem::Get().Show(probe.hwnd());
  TreeViewControl* t = probe.TreeView(kTree);
  const TreeItem a = t->InsertItem(kTreeRoot, kTreeLast, "a");
  const TreeItem b = t->InsertItem(a, kTreeLast, "b");
  automation::ControlDriver control(probe.Item(kTree));
  EXPECT_TRUE(control.DragTreeItem("a/b", "a"));
  EXPECT_EQ(drops, (std::vector<std::pair<TreeItem, TreeItem>>{{b, a}}));
  EXPECT_EQ(t->selection(), 0u) << "a drop selects nothing";
  EXPECT_EQ(t->Parent(b), a) << "the control moves nothing itself";

  // Onto itself, from or onto an item that does not exist: refused, nobody hears of it.
  const std::pair<std::int64_t, std::int64_t> refused[] = {{a, a}, {a, 999}, {999, a}, {a, 0}, {a, -1}};
  for (auto [item, target] : refused) {
    InputEvent e{InputKind::kDrop, probe.Item(kTree)};
    e.item = item;
    e.target = target;
    EXPECT_FALSE(WindowSystem::Get().DeliverInput(e)) << item << " onto " << target;
  }
  // Only the automation drag of "a/b" onto "a" reached the handler.
  EXPECT_EQ(drops.size(), 1u);
}

}  // namespace
}  // namespace plat::ui
