/*
 * Checks a list view in the sample dialog, both through its own methods and through the automation
 * driver from Control(kList). SetUp adds two columns before each test, so sub-item 1 and columns 0
 * and 1 always exist. Notifications are read back from the dialog's log strings, or, in one test,
 * recorded by a handler in arrival order.
 */
#include "platform/ui/list_view_control.h"

#include <tuple>

#include "platform/ui/ui_test_fixture.h"

namespace plat::ui {
namespace {

using namespace plat::ui::test;

class ListViewTest : public SampleDialogTest {
 protected:
  void SetUp() override {
    SampleDialogTest::SetUp();
    list = dlg.ListView(kList);
    list->InsertColumn(0, "Name", 100);
    list->InsertColumn(1, "Section", 40);
  }
  // The item-changed notifications the parent got.
  std::vector<std::string> Changes() {
    std::vector<std::string> out;
    for (const std::string& line : dlg.log) {
      if (line == "notify 160 -101") out.push_back(line);
    }
    return out;
  }
  ListViewControl* list = nullptr;
};

TEST_F(ListViewTest, ColumnsItemsSubItemsAndData) {
  // The list is empty, so index 5 appends at 0. The insert at 0 then pushes that item to index 1,
  // which is why its data is read from item 1.
  EXPECT_EQ(list->InsertItem(5, "second", 7, 200), 0) << "past the end appends";
  EXPECT_EQ(list->InsertItem(0, "first", 1, 100), 0);
  EXPECT_TRUE(list->SetItemText(0, 1, "User"));
  // Only items 0 and 1 exist. "second" never got sub-item text, so its row shows an empty second
  // cell.
  EXPECT_FALSE(list->SetItemText(2, 0, "none"));
  EXPECT_EQ(Control(kList).Rows(),
            (std::vector<std::vector<std::string>>{{"first", "User"}, {"second", ""}}));
  EXPECT_EQ(Control(kList).ItemImages(), (std::vector<int>{1, 7}));
  EXPECT_EQ(list->ItemData(1), 200);
  ASSERT_EQ(Control(kList).Columns().size(), 2u);
  EXPECT_EQ(Control(kList).Columns()[0].title, "Name");
  EXPECT_EQ(Control(kList).Columns()[1].width, 40);
  // Removing a column takes its sub-item texts with it.
  list->InsertColumn(1, "Middle", 10);
  list->SetItemText(0, 1, "m");
  list->SetItemText(0, 2, "User");
  EXPECT_TRUE(list->DeleteColumn(1));
  EXPECT_EQ(list->ItemText(0, 1), "User");
}

TEST_F(ListViewTest, FindItemIgnoresCaseAndDoesNotWrap) {
  for (const char* t : {"Alice", "bob", "Alicia"}) list->InsertItem(list->count(), t);
  // Start -1 searches from the top. Start 0 searches from item 1 on, where an exact "alice"
  // matches nothing and a partial "ali" skips "bob" to reach "Alicia" at 2.
  EXPECT_EQ(list->FindItem(-1, "ALICE"), 0);
  EXPECT_EQ(list->FindItem(0, "alice"), kNoItem);
  EXPECT_EQ(list->FindItem(0, "ali", true), 2);
  EXPECT_EQ(list->FindItem(-1, "nobody"), kNoItem);
}

TEST_F(ListViewTest, SingleSelectionKeepsOneItemWhoeverSelects) {
  for (const char* t : {"a", "b", "c"}) list->InsertItem(list->count(), t);
  // The click selects and focuses item 0. Selecting item 2 by program then clears item 0's
  // selection but sets only the selected bit, so the focus stays on item 0, as the last check
  // expects.
  EXPECT_TRUE(Control(kList).ClickItem(0));
  EXPECT_TRUE(list->SetItemState(2, item_state::kSelected, item_state::kSelected));
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{2});
  // The refused two-item selection adds no item-changed notify, so the count stays at three.
  EXPECT_FALSE(Control(kList).Select({0, 1})) << "one item only";
  // Program changes are reported too: select 0 (1), select 2 and drop 0 (2).
  EXPECT_EQ(Changes().size(), 3u);
  EXPECT_EQ(list->GetNextItem(-1, item_state::kSelected), 2);
  EXPECT_EQ(list->GetNextItem(2, item_state::kSelected), kNoItem);
  EXPECT_EQ(list->GetNextItem(-1, item_state::kFocused), 0) << "the focus stayed on the click";
}

TEST(ListViewNotify, UserSelectionReportsOldAndNewStatesBeforeTheClick) {
  automation::Automation ui{automation::ReportToGoogleTest()};
  using Event = std::tuple<int, int, std::uint32_t, std::uint32_t>;  // code, item, old, new
  struct Recorder : Dialog {
    Recorder() : Dialog(SampleTemplate("Recorder")) {
      AddHandler(MessageKind::kNotify, kList, kAnyCode, [this](const Message& m) {
        events.emplace_back(m.code, m.details().item, m.details().old_state, m.details().new_state);
        return std::intptr_t{0};
      });
    }
    std::vector<Event> events;
  } d;
  ASSERT_TRUE(d.Create());
  WindowSystem::Get().Show(d.hwnd());
  for (const char* t : {"a", "b"}) d.ListView(kList)->InsertItem(9, t);
  automation::ControlDriver list = automation::WindowDriver(d.hwnd()).Control(kList);
  EXPECT_TRUE(list.ClickItem(0));
  EXPECT_TRUE(list.ClickItem(1));
  constexpr std::uint32_t both = item_state::kSelected | item_state::kFocused;
  // Each click reports its state changes first and the click last. The second click first takes
  // both bits from item 0, then gives them to item 1.
  const std::vector<Event> expected = {
      {notify::kItemChanged, 0, 0, both}, {notify::kClick, 0, 0, 0},
      {notify::kItemChanged, 0, both, 0}, {notify::kItemChanged, 1, 0, both},
      {notify::kClick, 1, 0, 0},
  };
  EXPECT_EQ(d.events, expected);
}

TEST_F(ListViewTest, ClicksOnTheEmptyAreaAndRightClicks) {
  for (const char* t : {"a", "b"}) list->InsertItem(list->count(), t);
  list->SetItemState(1, item_state::kSelected, item_state::kSelected);
  // Item 1 is already selected, so right-clicking it changes nothing. Right-clicking the
  // unselected item 0 moves the selection to it alone.
  EXPECT_TRUE(Control(kList).RightClickItem(1));
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{1}) << "a right click keeps the selection";
  EXPECT_TRUE(Control(kList).RightClickItem(0));
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{0}) << "but selects an unselected item";
  // kNoItem clicks the empty area, which clears the selection. Item 2 does not exist with two
  // items, so clicking it fails.
  EXPECT_TRUE(Control(kList).ClickItem(kNoItem));
  EXPECT_TRUE(list->SelectedItems().empty());
  EXPECT_FALSE(Control(kList).ClickItem(2));
  EXPECT_TRUE(Control(kList).DoubleClickItem(1));
  EXPECT_EQ(dlg.log.back(), "notify 160 -3");
}

TEST_F(ListViewTest, ColumnClicksNeedASortHeader) {
  // Only columns 0 and 1 exist, so column 2 fails. Once the no-sort-header style is set, even an
  // existing column refuses clicks.
  EXPECT_TRUE(Control(kList).ClickColumn(1));
  EXPECT_EQ(dlg.log.back(), "notify 160 -108");
  EXPECT_FALSE(Control(kList).ClickColumn(2));
  list->SetStyle(list->style() | st::kLvsNoSortHeader);
  EXPECT_FALSE(Control(kList).ClickColumn(0));
}

TEST_F(ListViewTest, SortedStyleInsertsByText) {
  list->SetStyle(list->style() | st::kLvsSortAscending);
  // Every insert asks for index 0, yet the sorted style orders the items by text rather than by
  // insertion.
  for (const char* t : {"delta", "Alpha", "charlie"}) list->InsertItem(0, t);
  EXPECT_EQ(Control(kList).Items(), (std::vector<std::string>{"Alpha", "charlie", "delta"}));
}

TEST_F(ListViewTest, ImageListsKeepTheirBitmapsAndMask) {
  // A 64x16 packed bitmap header: four 16-pixel images.
  std::vector<std::uint8_t> bitmap(40, 0);
  bitmap[0] = 40;
  bitmap[4] = 64;
  bitmap[8] = 16;
  ImageList images(16, 16);
  // Add returns the index of its first new image. The 64-pixel strip gives images 0 to 3, the
  // unreadable one counts as image 4, and the empty one adds nothing and returns -1, five images
  // in all.
  EXPECT_EQ(images.Add(bitmap, Rgb(0, 128, 128)), 0);
  EXPECT_EQ(images.Add({1, 2, 3}, Rgb(255, 0, 255)), 4) << "unreadable width: one image";
  EXPECT_EQ(images.Add({}, 0), -1);
  list->SetImageList(ImageListKind::kSmall, images);
  const ImageList* kept = list->image_list(ImageListKind::kSmall);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->count(), 5);
  EXPECT_EQ(kept->strips()[0].bitmap, bitmap);
  EXPECT_EQ(kept->strips()[0].mask_colour, 0x808000u);
  EXPECT_EQ(list->image_list(ImageListKind::kNormal), nullptr);
}

}  // namespace
}  // namespace plat::ui
