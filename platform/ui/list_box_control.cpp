/*
 * Implements the list box window on top of an ItemList, with a caret index for multiple-selection
 * lists. The selection lives in each item's selected flag, and style bits decide sorting, whether
 * several items may be selected and whether the parent is told. Program calls change the items or
 * selection and call Changed() without telling the parent. HandleInput checks a user event,
 * applies it through SelectOnly and only then sends the selection-change and double-click
 * commands.
 */
#include "platform/ui/list_box_control.h"

#include <algorithm>

namespace plat::ui {

namespace st = res::style;

ListBoxControl::ListBoxControl() : Window(WindowKind::kListBox, res::control_class::kListBox) {}

bool ListBoxControl::sorted() const { return HasStyle(st::kLbsSort); }
bool ListBoxControl::multiple_selection() const {
  return HasStyle(st::kLbsMultipleSel) || HasStyle(st::kLbsExtendedSel);
}
bool ListBoxControl::notifies() const { return HasStyle(st::kLbsNotify); }

int ListBoxControl::AddString(std::string_view text, std::intptr_t data) {
  const int i = items_.Add(text, sorted());
  items_.at(i).data = data;
  // An item inserted at or above the caret pushes the caret's item down: with the caret at 2 and a
  // new item at 1, the caret becomes 3.
  if (caret_ >= i) ++caret_;
  Changed();
  return i;
}

int ListBoxControl::InsertString(int index, std::string_view text, std::intptr_t data) {
  const int i = items_.Insert(index, text);
  if (i == kNoItem) return kNoItem;
  items_.at(i).data = data;
  if (caret_ >= i) ++caret_;
  Changed();
  return i;
}

int ListBoxControl::DeleteString(int index) {
  if (!items_.Erase(index)) return kNoItem;
  // Deleting the caret item drops the caret, and deleting an item above it moves it up one.
  if (caret_ == index) caret_ = kNoItem;
  else if (caret_ > index) --caret_;
  Changed();
  return count();
}

void ListBoxControl::ResetContent() {
  items_.Clear();
  caret_ = kNoItem;
  Changed();
}

std::string ListBoxControl::Text(int index) const {
  return items_.valid(index) ? items_.at(index).text : std::string();
}

bool ListBoxControl::SetItemData(int index, std::intptr_t data) {
  if (!items_.valid(index)) return false;
  items_.at(index).data = data;
  return true;
}

std::intptr_t ListBoxControl::ItemData(int index) const {
  return items_.valid(index) ? items_.at(index).data : 0;
}

int ListBoxControl::GetCurSel() const {
  if (multiple_selection()) return caret_;
  for (int i = 0; i < count(); ++i) {
    if (items_.at(i).selected) return i;
  }
  return kNoItem;
}

bool ListBoxControl::SetCurSel(int index) {
  if (multiple_selection()) return false;
  if (index != kNoItem && !items_.valid(index)) return false;
  // Goes through SelectOnly, which moves the caret too, and sends nothing to the parent.
  SelectOnly(index == kNoItem ? std::vector<int>{} : std::vector<int>{index});
  return true;
}

bool ListBoxControl::SetSel(int index, bool selected) {
  if (!multiple_selection()) return false;
  if (index != -1 && !items_.valid(index)) return false;
  for (int i = 0; i < count(); ++i) {
    if (index == -1 || i == index) items_.at(i).selected = selected;
  }
  if (index != -1) caret_ = index;
  Changed();
  return true;
}

bool ListBoxControl::IsSelected(int index) const {
  return items_.valid(index) && items_.at(index).selected;
}

int ListBoxControl::SelCount() const { return static_cast<int>(SelectedItems().size()); }

std::vector<int> ListBoxControl::SelectedItems() const {
  std::vector<int> out;
  for (int i = 0; i < count(); ++i) {
    if (items_.at(i).selected) out.push_back(i);
  }
  return out;
}

int ListBoxControl::SelectString(int start, std::string_view prefix) {
  const int i = FindString(start, prefix);
  if (i == kNoItem) return kNoItem;
  // A multiple-selection list adds the match to the current selection; a single-selection list
  // moves the selection to it.
  if (multiple_selection()) return SetSel(i, true) ? i : kNoItem;
  SetCurSel(i);
  return i;
}

bool ListBoxControl::SelectOnly(const std::vector<int>& indices) {
  bool changed = false;
  for (int i = 0; i < count(); ++i) {
    const bool want = std::find(indices.begin(), indices.end(), i) != indices.end();
    if (items_.at(i).selected != want) {
      items_.at(i).selected = want;
      changed = true;
    }
  }
  // The caret goes to the last index given even when no flag changed; an empty list leaves it
  // where it was.
  if (!indices.empty()) caret_ = indices.back();
  if (changed) Changed();
  return changed;
}

bool ListBoxControl::HandleInput(const InputEvent& event) {
  std::vector<int> wanted;
  switch (event.kind) {
    case InputKind::kSelect:
      for (std::int64_t i : event.items) {
        // One index out of range rejects the whole event, and repeated indices count once.
        if (i < 0 || i >= count()) return false;
        if (std::find(wanted.begin(), wanted.end(), static_cast<int>(i)) == wanted.end()) {
          wanted.push_back(static_cast<int>(i));
        }
      }
      if (wanted.empty() || (!multiple_selection() && wanted.size() != 1)) return false;
      break;
    case InputKind::kClick:
    case InputKind::kDoubleClick: {
      if (event.item < 0 || event.item >= count()) return false;
      const int i = static_cast<int>(event.item);
      if (HasStyle(st::kLbsMultipleSel) && event.kind == InputKind::kClick) {
        // A click in a multiple-selection list toggles the item.
        wanted = SelectedItems();
        if (IsSelected(i)) std::erase(wanted, i);
        else wanted.push_back(i);
        // If the toggle leaves nothing selected, the caret stays here, since SelectOnly moves it
        // only for a non-empty list.
        caret_ = i;
      } else {
        wanted = {i};
      }
      break;
    }
    default:
      return false;
  }
  const bool changed = SelectOnly(wanted);
  if (notifies() && changed) CommandToParent(command::kSelChange);
  // A double click is reported even when the selection did not change, but only while alive()
  // still holds after the selection-change command.
  if (event.kind == InputKind::kDoubleClick && notifies() && alive()) {
    CommandToParent(command::kDoubleClick);
  }
  return true;
}

}  // namespace plat::ui
