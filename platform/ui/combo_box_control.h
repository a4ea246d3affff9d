#pragma once
// The combo box: a drop-down list (choose only) or a drop-down with an editable field.
// Its window text is the chosen item's text (or what was typed).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/item_list.h"
#include "platform/ui/window.h"

namespace plat::ui {

class ComboBoxControl : public Window {
 public:
  ComboBoxControl();

  bool sorted() const;
  bool editable() const;  // simple or drop-down, not drop-down list

  int AddString(std::string_view text, std::intptr_t data = 0);
  int InsertString(int index, std::string_view text, std::intptr_t data = 0);
  int DeleteString(int index);  // items left, or kNoItem
  void ResetContent();
  int count() const { return items_.count(); }
  std::string Text(int index) const;
  const std::vector<ListItem>& items() const { return items_.items(); }
  bool SetItemData(int index, std::intptr_t data);
  std::intptr_t ItemData(int index) const;
  int FindString(int start, std::string_view prefix) const { return items_.FindPrefix(start, prefix); }
  int FindStringExact(int start, std::string_view text) const { return items_.FindExact(start, text); }

  int GetCurSel() const { return selection_; }
  // kNoItem clears the choice. No notification (as a program does).
  bool SetCurSel(int index);
  int SelectString(int start, std::string_view prefix);

  // Editable: sets the field. Drop-down list: chooses the item with exactly this text.
  bool SetText(std::string_view text) override;

  // kSelect/kClick chooses an item (the parent gets a selection-change command when the
  // choice changed); kSetText types into an editable field.
  bool HandleInput(const InputEvent& event) override;

 private:
  ItemList items_;
  int selection_ = kNoItem;
};

}  // namespace plat::ui
