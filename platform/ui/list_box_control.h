#pragma once
// The list box: items with item data, optionally sorted, with single, multiple or extended
// selection. The parent hears of the user's selections and double clicks when the list box
// has the notify style.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/item_list.h"
#include "platform/ui/window.h"

namespace plat::ui {

class ListBoxControl : public Window {
 public:
  ListBoxControl();

  bool sorted() const;
  bool multiple_selection() const;  // multiple or extended
  bool notifies() const;

  // Returns the new item's index; kNoItem on a bad index.
  int AddString(std::string_view text, std::intptr_t data = 0);
  int InsertString(int index, std::string_view text, std::intptr_t data = 0);
  // Returns the number of items left, or kNoItem on a bad index.
  int DeleteString(int index);
  void ResetContent();
  int count() const { return items_.count(); }
  // The item's text; empty for a bad index (check count()).
  std::string Text(int index) const;
  const std::vector<ListItem>& items() const { return items_.items(); }
  bool SetItemData(int index, std::intptr_t data);
  std::intptr_t ItemData(int index) const;
  int FindString(int start, std::string_view prefix) const { return items_.FindPrefix(start, prefix); }
  int FindStringExact(int start, std::string_view text) const { return items_.FindExact(start, text); }

  // Single selection: the selected item or kNoItem; multiple: the caret item.
  int GetCurSel() const;
  // Single selection only; kNoItem clears it. False on a bad index or a multiple list.
  bool SetCurSel(int index);
  // Multiple selection only; index -1 means every item.
  bool SetSel(int index, bool selected);
  bool IsSelected(int index) const;
  int SelCount() const;
  std::vector<int> SelectedItems() const;
  // Selects the first item beginning with 'prefix' after 'start'; its index or kNoItem.
  int SelectString(int start, std::string_view prefix);

  bool HandleInput(const InputEvent& event) override;

 private:
  // Makes exactly these items selected; returns whether anything changed.
  bool SelectOnly(const std::vector<int>& indices);

  ItemList items_;
  int caret_ = kNoItem;
};

}  // namespace plat::ui
