// The scope tree and the list result view: expansion on demand, texts and images by callback,
// the result list with the header's columns, scope rows, selection and double clicks.
#include "tests/console_scenarios/console_fixture.h"

#include "platform/ui/window_system.h"

namespace mconsole::testing {
namespace {

using namespace plat;

TEST_F(ConsoleScenario, ExpandingInsertsTheChildrenTheSnapinGives) {
  AddSample();
  EXPECT_EQ(console_->TreePaths(), std::vector<std::string>{kRoot}) << "nothing before expansion";
  ASSERT_TRUE(console_->Expand(kRoot));
  EXPECT_EQ(console_->TreePaths(),
            (std::vector<std::string>{kRoot, Under("Folder A"), Under("Folder B"), Under("Web Page"),
                                      Under("Text File"), Under("Tasks"), Under("Failing")}));
  EXPECT_TRUE(HasEvent("Data EXPAND Sample Root"));
  // The snap-in's strip went into the tree's list when it started; the static node's picture
  // (from its About object) after it.
  const auto* tree = console_->Tree().As<ui::TreeViewControl>();
  ASSERT_NE(tree, nullptr);
  const ui::TreeNode* folder = tree->Item(console_->Tree().FindTreeItem(Under("Folder A")));
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->image, 1);
  const ui::TreeNode* root = tree->Item(console_->Tree().FindTreeItem(kRoot));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->image, 4);
  ASSERT_NE(tree->image_list(ui::ImageListKind::kSmall), nullptr);
  EXPECT_EQ(tree->image_list(ui::ImageListKind::kSmall)->count(), 8);
}

// Where a main window control is, in dialog units; visible or not.
ui::Rect PlaceOf(const ConsoleDriver& console, std::uint32_t id) {
  const ui::Window* w = ui::WindowSystem::Get().Find(console.Main().Control(id).hwnd());
  return w ? w->rect() : ui::Rect{};
}

TEST_F(ConsoleScenario, TheDescriptionBarNamesTheShownNodeAndRowsWithNothingTakeNoRoom) {
  // An empty console: no toolbar row, no description bar; the panes start at the top.
  EXPECT_FALSE(console_->Main().Control(ids::kResultTitle).Visible());
  EXPECT_EQ(PlaceOf(*console_, ids::kScopeTree).y, 0);
  EXPECT_EQ(PlaceOf(*console_, ids::kResultList).y, 0);

  AddAndExpandSample();
  ASSERT_TRUE(console_->Select(Under("Folder A")));
  ASSERT_EQ(console_->ToolbarButtons(), std::vector<std::string>{"Add"});
  EXPECT_EQ(console_->Main().Control(ids::kResultTitle).Text(), "Folder A");
  EXPECT_TRUE(console_->Main().Control(ids::kResultTitle).Visible());
  EXPECT_EQ(console_->Description(), "Folder A items") << "the snap-in's text beside the name";
  const ui::Rect tree = PlaceOf(*console_, ids::kScopeTree), title = PlaceOf(*console_, ids::kResultTitle),
                 list = PlaceOf(*console_, ids::kResultList), toolbar = PlaceOf(*console_, ids::kFirstToolbarButton);
  EXPECT_GE(tree.y, toolbar.y + toolbar.cy) << "the panes below the toolbar";
  EXPECT_EQ(title.y, tree.y);
  EXPECT_GE(list.y, title.y + title.cy) << "the list below the description bar";
  EXPECT_EQ(list.y + list.cy, tree.y + tree.cy);
  EXPECT_GT(title.x, tree.x + tree.cx) << "the bar belongs to the result pane";

  // The root has no toolbar: its panes move up again; the bar names it.
  ASSERT_TRUE(console_->Select(kRoot));
  EXPECT_TRUE(console_->ToolbarButtons().empty());
  EXPECT_EQ(PlaceOf(*console_, ids::kScopeTree).y, 0);
  EXPECT_EQ(console_->Main().Control(ids::kResultTitle).Text(), kRoot);
  EXPECT_GE(PlaceOf(*console_, ids::kResultList).y, PlaceOf(*console_, ids::kResultTitle).cy);
}

TEST_F(ConsoleScenario, AFolderShowsTheHeaderColumnsItsRowsAndItsToolbar) {
  AddAndExpandSample();
  ClearEvents();
  ASSERT_TRUE(console_->Select(Under("Folder A")));
  EXPECT_FALSE(console_->ResultIsWeb());
  EXPECT_EQ(console_->Columns(), (std::vector<std::string>{"Name", "Size"}));
  EXPECT_EQ(console_->ResultRows(),
            (std::vector<std::vector<std::string>>{{"alpha", "1"}, {"beta", "2"}}));
  EXPECT_EQ(console_->Description(), "Folder A items");
  for (const char* e : {"Notify ADD_IMAGES Folder A", "Notify SHOW Folder A", "Notify SELECT Folder A",
                        "ControlbarNotify SELECT Folder A"})
    EXPECT_TRUE(HasEvent(e)) << e;
  EXPECT_EQ(console_->ToolbarButtons(), std::vector<std::string>{"Add"});
  ASSERT_TRUE(console_->ClickToolbarButton("Add"));
  EXPECT_TRUE(HasEvent("ControlbarNotify BTN_CLICK 100"));
  EXPECT_EQ(console_->ResultRows().size(), 3u) << "the view heard of the new item";

  // Leaving the folder hides its rows and its toolbar, and tells the snap-in.
  ASSERT_TRUE(console_->Select(kRoot));
  EXPECT_TRUE(HasEvent("Notify SHOW Folder A"));
  EXPECT_TRUE(console_->ToolbarButtons().empty());
  EXPECT_EQ(console_->Columns(), std::vector<std::string>{"Name"}) << "the console's default column";
  ASSERT_EQ(console_->ResultRows().size(), 6u) << "the root's scope children as rows";
  EXPECT_EQ(console_->ResultRows()[0][0], "Folder A");
}

TEST_F(ConsoleScenario, DoubleClicksRunTheDefaultActions) {
  AddSample();
  ASSERT_TRUE(console_->DoubleClick(kRoot));
  EXPECT_TRUE(HasEvent("Notify DBLCLICK Sample Root"));
  EXPECT_TRUE(console_->Tree().TreeExpanded(kRoot)) << "S_FALSE: the console opens the item";
  ASSERT_TRUE(console_->Select(kRoot));
  ASSERT_TRUE(console_->DoubleClickRow(1));
  EXPECT_EQ(console_->Selected(), Under("Folder B")) << "a scope row opens its item";
  ASSERT_TRUE(console_->ClickColumn(1));
  EXPECT_TRUE(HasEvent("Notify COLUMN_CLICK 1"));
}

TEST_F(ConsoleScenario, RefreshingTheRootRebuildsItsTree) {
  AddAndExpandSample();
  ASSERT_TRUE(console_->ContextCommand(Under("Folder A"), "Folder"));  // a tree that will go
  ASSERT_EQ(console_->TreePaths().size(), 8u);
  ASSERT_TRUE(console_->Refresh(kRoot));
  EXPECT_TRUE(HasEvent("Notify REFRESH Sample Root"));
  EXPECT_EQ(console_->TreePaths().size(), 7u) << "rebuilt: the root's children, none below yet";
  EXPECT_EQ(console_->Selected(), kRoot);
}

}  // namespace
}  // namespace mconsole::testing
