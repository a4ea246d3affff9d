#pragma once
// The list view (report view with columns; the other views keep the same items): items with
// an image index, item data, sub-item texts and a state (selected, focused). Every change of
// an item's state reaches the parent as an item-changed notify, whether the user or the
// program made it; clicks, double clicks, right clicks and column clicks come from the user.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/image_list.h"
#include "platform/ui/window.h"

namespace plat::ui {

struct ListViewColumn {
  std::string title;
  int width = 0;   // dialog units as the caller gives them
  int format = 0;  // 0 left, 1 right, 2 centre
};

struct ListViewItem {
  std::vector<std::string> texts;  // [0] is the item's text, then one per sub-item
  int image = 0;
  std::intptr_t data = 0;
  std::uint32_t state = 0;  // item_state bits
};

class ListViewControl : public Window {
 public:
  ListViewControl();

  bool report_view() const;
  bool single_selection() const;
  bool show_selection_always() const;
  bool sort_ascending() const;

  // Columns. Returns the new column's index (appended when index is past the end).
  int InsertColumn(int index, std::string_view title, int width, int format = 0);
  bool DeleteColumn(int index);
  bool SetColumnWidth(int index, int width);
  bool SetColumnTitle(int index, std::string_view title);
  const std::vector<ListViewColumn>& columns() const { return columns_; }

  // Items. Returns the new item's index (appended past the end; sorted by text when the
  // control sorts), or kNoItem.
  int InsertItem(int index, std::string_view text, int image = 0, std::intptr_t data = 0);
  bool DeleteItem(int index);
  void DeleteAllItems();
  int count() const { return static_cast<int>(items_.size()); }
  const std::vector<ListViewItem>& items() const { return items_; }
  bool SetItemText(int item, int subitem, std::string_view text);
  std::string ItemText(int item, int subitem = 0) const;
  bool SetItemImage(int item, int image);
  int ItemImage(int item) const;
  bool SetItemData(int item, std::intptr_t data);
  std::intptr_t ItemData(int item) const;

  // Sets the state bits under 'mask' (item -1: every item). A single-selection list view
  // clears the others when an item becomes selected.
  bool SetItemState(int item, std::uint32_t state, std::uint32_t mask);
  std::uint32_t ItemState(int item, std::uint32_t mask) const;
  // The next item after 'start' (-1: from the top) with all of 'state' (0: any), or kNoItem.
  int GetNextItem(int start, std::uint32_t state) const;
  int SelectedCount() const;
  std::vector<int> SelectedItems() const;
  // The first item after 'start' whose text equals (or begins with, when partial) 'text',
  // ignoring case; no wrapping. kNoItem when none.
  int FindItem(int start, std::string_view text, bool partial = false) const;

  void SetImageList(ImageListKind kind, ImageList images);
  const ImageList* image_list(ImageListKind kind) const;

  bool HandleInput(const InputEvent& event) override;

 private:
  bool valid(int item) const { return item >= 0 && item < count(); }
  // Changes one item's state and tells the parent.
  void ApplyState(int item, std::uint32_t state, std::uint32_t mask);
  // The user's selection: exactly these items selected, the last one focused.
  void UserSelect(const std::vector<int>& items);

  std::vector<ListViewColumn> columns_;
  std::vector<ListViewItem> items_;
  std::optional<ImageList> images_[3];
};

}  // namespace plat::ui
