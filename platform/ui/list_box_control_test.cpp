/*
 * Tests the list box through the sample dialog fixture, which gives both the control object
 * (dlg.ListBox) and a user-side driver (Control), and records the commands sent to the dialog in
 * dlg.log. The cases cover sorted insertion with item data, prefix and exact searches that wrap
 * round, and single and extended selection by user and by program. They also check that only a
 * list with the notify style reports to its parent.
 */
#include "platform/ui/list_box_control.h"

#include "platform/ui/ui_test_fixture.h"

namespace plat::ui {
namespace {

using namespace plat::ui::test;
using ListBoxTest = SampleDialogTest;

TEST_F(ListBoxTest, SortedListInsertsInCaseInsensitiveOrderAndKeepsItemData) {
  ListBoxControl* list = dlg.ListBox(kSortedList);
  for (auto [text, data] : {std::pair{"delta", 4}, {"Alpha", 1}, {"charlie", 3}, {"Bravo", 2}}) {
    list->AddString(text, data);
  }
  EXPECT_EQ(Control(kSortedList).Items(),
            (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta"}));
  // Item data moves with each sorted item, so the data 1 to 4 now reads in index order.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list->ItemData(i), i + 1);
  // Inserting at an index ignores the sort, as the classic control does.
  EXPECT_EQ(list->InsertString(0, "zulu"), 0);
  EXPECT_EQ(list->Text(0), "zulu");
  EXPECT_EQ(list->InsertString(9, "bad"), kNoItem);
  // Five items less one leaves 4, so index 4 is then out of range.
  EXPECT_EQ(list->DeleteString(0), 4);
  EXPECT_EQ(list->DeleteString(4), kNoItem);
}

TEST_F(ListBoxTest, FindStringSearchesPrefixesAfterStartAndWrapsRound) {
  ListBoxControl* list = dlg.ListBox(kPlainList);
  for (const char* t : {"Default Domain Policy", "Sales", "default ou policy", "Sales Extra"}) {
    list->AddString(t);
  }
  struct Case {
    int start;
    const char* text;
    int prefix;
    int exact;
  };
  // Each row gives the start, the searched text, and the FindString and FindStringExact results.
  // For {1, "sales"}, the prefix search visits 2 and 3 and stops at "Sales Extra", while the exact
  // search wraps through 0 back to 1.
  const Case cases[] = {
      {-1, "default", 0, kNoItem},
      {0, "DEFAULT", 2, kNoItem},
      {2, "default", 0, kNoItem},  // wraps round
      {-1, "sales", 1, 1},
      {1, "sales", 3, 1},          // exact wraps back to itself
      {-1, "nothing", kNoItem, kNoItem},
      {-1, "", 0, kNoItem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " after " + std::to_string(c.start));
    EXPECT_EQ(list->FindString(c.start, c.text), c.prefix);
    EXPECT_EQ(list->FindStringExact(c.start, c.text), c.exact);
  }
}

TEST_F(ListBoxTest, SingleSelectionByUserAndProgram) {
  ListBoxControl* list = dlg.ListBox(kSortedList);
  for (const char* t : {"a", "b", "c"}) list->AddString(t);
  EXPECT_EQ(list->GetCurSel(), kNoItem);
  EXPECT_TRUE(Control(kSortedList).Select(1));
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_FALSE(Control(kSortedList).Select({0, 2})) << "one item only";
  EXPECT_FALSE(Control(kSortedList).Select(3));
  EXPECT_TRUE(list->SetCurSel(2));
  EXPECT_EQ(Control(kSortedList).Selection(), std::vector<int>{2});
  EXPECT_FALSE(list->SetSel(0, true)) << "not a multiple-selection list";
  // Only the user's change is reported.
  EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "command 140 1"), 1);
  // Deleting the selected item leaves no selection; deleting above it moves it.
  list->SetCurSel(2);
  // The selected flag travels with item 2, which becomes item 1.
  list->DeleteString(0);
  EXPECT_EQ(list->GetCurSel(), 1);
  list->DeleteString(1);
  EXPECT_EQ(list->GetCurSel(), kNoItem);
}

TEST_F(ListBoxTest, ExtendedSelectionTakesSeveralItems) {
  ListBoxControl* list = dlg.ListBox(kMultiList);
  for (const char* t : {"a", "b", "c", "d"}) list->AddString(t);
  EXPECT_TRUE(Control(kMultiList).Select({3, 1}));
  // The selection is read back in index order, whatever order the user gave.
  EXPECT_EQ(list->SelectedItems(), (std::vector<int>{1, 3}));
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_EQ(list->GetCurSel(), 1) << "the caret is on the last item chosen";
  EXPECT_TRUE(Control(kMultiList).ClickItem(2)) << "a plain click selects only that item";
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{2});
  EXPECT_TRUE(list->SetSel(-1, true));
  EXPECT_EQ(list->SelCount(), 4);
  EXPECT_FALSE(list->SetCurSel(0));
}

TEST_F(ListBoxTest, NotificationsNeedTheNotifyStyle) {
  for (std::uint32_t id : {kSortedList, kPlainList}) {
    dlg.ListBox(id)->AddString("one");
    dlg.ListBox(id)->AddString("two");
    // Each double click first selects item 1, so a notifying list logs a selection change and then
    // the double click.
    EXPECT_TRUE(Control(id).DoubleClickItem(1));
  }
  const std::vector<std::string> expected = {"command 140 1", "command 140 2"};
  EXPECT_EQ(dlg.log, expected);
  EXPECT_EQ(dlg.ListBox(kPlainList)->GetCurSel(), 1) << "selected all the same";
}

}  // namespace
}  // namespace plat::ui
