/*
 * Implements the list view window. It holds columns; items, each with one text per column (index 0
 * is the item's own text), an image, data and state bits; and one optional image list per kind.
 * Program edits change these vectors and call Changed(). Every state change goes through
 * ApplyState, which tells the parent with kItemChanged for each item whose bits really change.
 * SetItemState and UserSelect use it to keep the focus on at most one item, and in a
 * single-selection list the selection too. HandleInput checks user events, applies them and then
 * notifies the parent, and its loops stop once alive() turns false.
 */
#include "platform/ui/list_view_control.h"

#include <algorithm>

#include "platform/base/text.h"

namespace plat::ui {

namespace st = res::style;

ListViewControl::ListViewControl()
    : Window(WindowKind::kListView, res::control_class::kListView) {}

// The two low style bits hold the view; only the report value counts here.
bool ListViewControl::report_view() const { return (style() & 0x3) == st::kLvsReport; }
bool ListViewControl::single_selection() const { return HasStyle(st::kLvsSingleSel); }
bool ListViewControl::show_selection_always() const { return HasStyle(st::kLvsShowSelAlways); }
bool ListViewControl::sort_ascending() const { return HasStyle(st::kLvsSortAscending); }

int ListViewControl::InsertColumn(int index, std::string_view title, int width, int format) {
  if (index < 0) return kNoItem;
  // An index past the end appends: with 2 columns, index 7 inserts at 2.
  index = std::min(index, static_cast<int>(columns_.size()));
  columns_.insert(columns_.begin() + index, ListViewColumn{CleanText(title), width, format});
  Changed();
  return index;
}

bool ListViewControl::DeleteColumn(int index) {
  if (index < 0 || index >= static_cast<int>(columns_.size())) return false;
  columns_.erase(columns_.begin() + index);
  // Sub-item texts follow their columns; the item text (column 0) stays with the item.
  if (index > 0) {
    for (ListViewItem& item : items_) {
      // Deleting column 1 turns texts {"a", "b", "c"} into {"a", "c"}; items with fewer texts are
      // left alone.
      if (static_cast<int>(item.texts.size()) > index) item.texts.erase(item.texts.begin() + index);
    }
  }
  Changed();
  return true;
}

bool ListViewControl::SetColumnWidth(int index, int width) {
  if (index < 0 || index >= static_cast<int>(columns_.size())) return false;
  columns_[static_cast<std::size_t>(index)].width = width;
  Changed();
  return true;
}

bool ListViewControl::SetColumnTitle(int index, std::string_view title) {
  if (index < 0 || index >= static_cast<int>(columns_.size())) return false;
  columns_[static_cast<std::size_t>(index)].title = CleanText(title);
  Changed();
  return true;
}

int ListViewControl::InsertItem(int index, std::string_view text, int image, std::intptr_t data) {
  if (index < 0) return kNoItem;
  ListViewItem item{{CleanText(text)}, image, data, 0};
  // A sorted list ignores the given index and places the item after every text that compares less
  // than or equal, ignoring case: with a and c, b goes to 1.
  if (sort_ascending()) {
    index = 0;
    while (index < count() && CompareNoCase(items_[static_cast<std::size_t>(index)].texts[0],
                                            item.texts[0]) <= 0) {
      ++index;
    }
  }
  index = std::min(index, count());
  items_.insert(items_.begin() + index, std::move(item));
  Changed();
  return index;
}

bool ListViewControl::DeleteItem(int index) {
  if (!valid(index)) return false;
  items_.erase(items_.begin() + index);
  Changed();
  return true;
}

void ListViewControl::DeleteAllItems() {
  items_.clear();
  Changed();
}

bool ListViewControl::SetItemText(int item, int subitem, std::string_view text) {
  if (!valid(item) || subitem < 0) return false;
  auto& texts = items_[static_cast<std::size_t>(item)].texts;
  // Missing sub-items in between are filled with empty texts: with only the item text, sub-item 3
  // grows the texts to 4 entries. The column count is not checked.
  if (static_cast<int>(texts.size()) <= subitem) texts.resize(static_cast<std::size_t>(subitem) + 1);
  texts[static_cast<std::size_t>(subitem)] = CleanText(text);
  Changed();
  return true;
}

std::string ListViewControl::ItemText(int item, int subitem) const {
  if (!valid(item) || subitem < 0) return {};
  const auto& texts = items_[static_cast<std::size_t>(item)].texts;
  return subitem < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(subitem)]
                                                  : std::string();
}

bool ListViewControl::SetItemImage(int item, int image) {
  if (!valid(item)) return false;
  items_[static_cast<std::size_t>(item)].image = image;
  Changed();
  return true;
}

int ListViewControl::ItemImage(int item) const {
  return valid(item) ? items_[static_cast<std::size_t>(item)].image : kNoItem;
}

// Unlike the other setters, this calls no Changed().
bool ListViewControl::SetItemData(int item, std::intptr_t data) {
  if (!valid(item)) return false;
  items_[static_cast<std::size_t>(item)].data = data;
  return true;
}

std::intptr_t ListViewControl::ItemData(int item) const {
  return valid(item) ? items_[static_cast<std::size_t>(item)].data : 0;
}

void ListViewControl::ApplyState(int item, std::uint32_t state, std::uint32_t mask) {
  if (!valid(item)) return;
  ListViewItem& it = items_[static_cast<std::size_t>(item)];
  const std::uint32_t old_state = it.state;
  // Bits inside mask come from state and the rest stay: old 0b101, state 0b010 and mask 0b011 give
  // 0b110, with changed 0b011.
  const std::uint32_t new_state = (old_state & ~mask) | (state & mask);
  // An unchanged state sends nothing.
  if (old_state == new_state) return;
  it.state = new_state;
  Changed();
  NotifyInfo info;
  info.item = item;
  info.old_state = old_state;
  info.new_state = new_state;
  info.changed = old_state ^ new_state;
  NotifyParent(notify::kItemChanged, info);
}

bool ListViewControl::SetItemState(int item, std::uint32_t state, std::uint32_t mask) {
  if (item != -1 && !valid(item)) return false;
  if (item == -1) {
    // One selected item at most in a single-selection list.
    if (single_selection() && (mask & state & item_state::kSelected)) {
      mask &= ~item_state::kSelected;
    }
    for (int i = 0; i < count() && alive(); ++i) ApplyState(i, state, mask);
    return true;
  }
  // Only one item has the focus, and a single-selection list has one selected item.
  std::uint32_t exclusive = mask & state & item_state::kFocused;
  if (single_selection()) exclusive |= mask & state & item_state::kSelected;
  // The focus, and in a single-selection list the selection, is first cleared on every other item,
  // so the parent sees the old holder lose it before the target gains it.
  if (exclusive) {
    for (int i = 0; i < count() && alive(); ++i) {
      if (i != item) ApplyState(i, 0, exclusive);
    }
  }
  if (alive()) ApplyState(item, state, mask);
  return true;
}

std::uint32_t ListViewControl::ItemState(int item, std::uint32_t mask) const {
  return valid(item) ? items_[static_cast<std::size_t>(item)].state & mask : 0;
}

int ListViewControl::GetNextItem(int start, std::uint32_t state) const {
  // Needs every bit of state set; state 0 matches the first item after start, and any start below
  // -1 scans from 0.
  for (int i = std::max(start + 1, 0); i < count(); ++i) {
    if ((items_[static_cast<std::size_t>(i)].state & state) == state) return i;
  }
  return kNoItem;
}

int ListViewControl::SelectedCount() const { return static_cast<int>(SelectedItems().size()); }

std::vector<int> ListViewControl::SelectedItems() const {
  std::vector<int> out;
  for (int i = 0; i < count(); ++i) {
    if (items_[static_cast<std::size_t>(i)].state & item_state::kSelected) out.push_back(i);
  }
  return out;
}

int ListViewControl::FindItem(int start, std::string_view text, bool partial) const {
  // Compares only column 0 and, unlike the list box searches, does not wrap round.
  for (int i = std::max(start + 1, 0); i < count(); ++i) {
    const std::string& t = items_[static_cast<std::size_t>(i)].texts[0];
    if (partial ? FindNoCase(t, text) == 0 : EqualsNoCase(t, text)) return i;
  }
  return kNoItem;
}

void ListViewControl::SetImageList(ImageListKind kind, ImageList images) {
  images_[static_cast<int>(kind)] = std::move(images);
  Changed();
}

const ImageList* ListViewControl::image_list(ImageListKind kind) const {
  const auto& slot = images_[static_cast<int>(kind)];
  // Null while no list of that kind has been set.
  return slot ? &*slot : nullptr;
}

void ListViewControl::UserSelect(const std::vector<int>& wanted) {
  constexpr std::uint32_t both = item_state::kSelected | item_state::kFocused;
  // Clear first, then select: the parent sees the old selection go before the new arrives.
  for (int i = 0; i < count() && alive(); ++i) {
    if (std::find(wanted.begin(), wanted.end(), i) != wanted.end()) continue;
    ApplyState(i, 0, both);
  }
  for (std::size_t k = 0; k < wanted.size() && alive(); ++k) {
    const bool last = k + 1 == wanted.size();
    // Only the last wanted item also gets the focus, and earlier ones lose it: wanted {3, 1}
    // leaves 3 selected, and 1 selected and focused.
    ApplyState(wanted[k], last ? both : item_state::kSelected, both);
  }
}

bool ListViewControl::HandleInput(const InputEvent& event) {
  NotifyInfo info;
  switch (event.kind) {
    case InputKind::kSelect: {
      std::vector<int> wanted;
      for (std::int64_t i : event.items) {
        // One bad index rejects the event; an empty list is allowed and clears the selection.
        if (i < 0 || i >= count()) return false;
        if (std::find(wanted.begin(), wanted.end(), static_cast<int>(i)) == wanted.end()) {
          wanted.push_back(static_cast<int>(i));
        }
      }
      if (single_selection() && wanted.size() > 1) return false;
      UserSelect(wanted);
      return true;
    }
    case InputKind::kClick:
    case InputKind::kDoubleClick:
    case InputKind::kRightClick: {
      if (event.item < -1 || event.item >= count()) return false;
      const int item = static_cast<int>(event.item);
      if (item == kNoItem) {
        // A click on the empty area clears the selection; a right click keeps it.
        if (event.kind == InputKind::kClick) UserSelect({});
      } else if (event.kind != InputKind::kRightClick ||
                 !(ItemState(item, item_state::kSelected))) {
        // Reached for a click or double click, or for a right click on an unselected item; a right
        // click on a selected item keeps the whole selection.
        UserSelect({item});
      }
      info.item = item;
      // The parent is told of every accepted click, even when the selection did not change, as
      // long as alive() still holds after the selection notifications.
      if (alive()) {
        NotifyParent(event.kind == InputKind::kClick         ? notify::kClick
                     : event.kind == InputKind::kDoubleClick ? notify::kDoubleClick
                                                             : notify::kRightClick,
                     info);
      }
      return true;
    }
    case InputKind::kColumnClick:
      // Header clicks are refused with the no-sort-header style; the notification carries the
      // column and no item.
      if (HasStyle(st::kLvsNoSortHeader)) return false;
      if (event.item < 0 || event.item >= static_cast<int>(columns_.size())) return false;
      info.column = static_cast<int>(event.item);
      info.item = kNoItem;
      NotifyParent(notify::kColumnClick, info);
      return true;
    default:
      return false;
  }
}

}  // namespace plat::ui
