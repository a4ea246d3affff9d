/*
 * Keeps a combo box's item list, its selected index and its displayed text in step. Style bits
 * decide whether items are sorted and whether the text is editable. A drop-down list can only show
 * an item's text, so clearing or deleting its selection also blanks the text. Program calls only
 * mark the control Changed, while HandleInput applies user clicks, selections and typing and
 * notifies the parent with selection-change or edit-change commands.
 */
#include "platform/ui/combo_box_control.h"

namespace plat::ui {

namespace st = res::style;

ComboBoxControl::ComboBoxControl()
    : Window(WindowKind::kComboBox, res::control_class::kComboBox) {}

bool ComboBoxControl::sorted() const { return HasStyle(st::kCbsSort); }
// The low two style bits hold the combo type, and every type other than the drop-down list has an
// edit field.
bool ComboBoxControl::editable() const { return (style() & 0x3) != st::kCbsDropDownList; }

int ComboBoxControl::AddString(std::string_view text, std::intptr_t data) {
  const int i = items_.Add(text, sorted());
  items_.at(i).data = data;
  // An item landing at or before the selection pushes the selection down by one. For example, with
  // selection 2 and a sorted insert at 1, the selection becomes 3 and still names the same item.
  if (selection_ >= i) ++selection_;
  Changed();
  return i;
}

int ComboBoxControl::InsertString(int index, std::string_view text, std::intptr_t data) {
  const int i = items_.Insert(index, text);
  if (i == kNoItem) return kNoItem;
  items_.at(i).data = data;
  if (selection_ >= i) ++selection_;
  Changed();
  return i;
}

int ComboBoxControl::DeleteString(int index) {
  if (!items_.Erase(index)) return kNoItem;
  // Deleting the selected item leaves no selection; deleting one before it moves the selection up
  // by one. The result is the remaining count.
  if (selection_ == index) {
    selection_ = kNoItem;
    if (!editable()) Window::SetText("");
  } else if (selection_ > index) {
    --selection_;
  }
  Changed();
  return count();
}

void ComboBoxControl::ResetContent() {
  items_.Clear();
  selection_ = kNoItem;
  if (!editable()) Window::SetText("");
  Changed();
}

std::string ComboBoxControl::Text(int index) const {
  return items_.valid(index) ? items_.at(index).text : std::string();
}

bool ComboBoxControl::SetItemData(int index, std::intptr_t data) {
  if (!items_.valid(index)) return false;
  items_.at(index).data = data;
  return true;
}

std::intptr_t ComboBoxControl::ItemData(int index) const {
  return items_.valid(index) ? items_.at(index).data : 0;
}

bool ComboBoxControl::SetCurSel(int index) {
  if (index != kNoItem && !items_.valid(index)) return false;
  selection_ = index;
  // Selecting copies the item's text into the window text, and kNoItem empties it.
  Window::SetText(index == kNoItem ? std::string() : items_.at(index).text);
  Changed();
  return true;
}

int ComboBoxControl::SelectString(int start, std::string_view prefix) {
  const int i = FindString(start, prefix);
  if (i != kNoItem) SetCurSel(i);
  return i;
}

bool ComboBoxControl::SetText(std::string_view text) {
  if (editable()) {
    selection_ = kNoItem;
    Window::SetText(text);
    Changed();
    return true;
  }
  // A drop-down list accepts only text equal to one of its items, and that item becomes the
  // selection.
  const int i = items_.FindExact(-1, text);
  if (i == kNoItem) return false;
  return SetCurSel(i);
}

bool ComboBoxControl::HandleInput(const InputEvent& event) {
  switch (event.kind) {
    case InputKind::kSelect:
    case InputKind::kClick: {
      std::int64_t i = event.item;
      if (event.kind == InputKind::kSelect) {
        // A select event must name exactly one item, and that item is used in place of event.item.
        if (event.items.size() != 1) return false;
        i = event.items[0];
      }
      if (i < 0 || i >= count()) return false;
      // SetCurSel runs either way, but the parent hears of a selection change only when the index
      // actually differs.
      const bool changed = selection_ != static_cast<int>(i);
      SetCurSel(static_cast<int>(i));
      if (changed) CommandToParent(command::kSelChange);
      return true;
    }
    case InputKind::kSetText: {
      if (!editable()) return false;
      std::string typed = CleanText(event.text);
      // Typed text is cut at the first line break, so "ab\r\ncd" becomes "ab". Typing also clears
      // the selection.
      const std::size_t eol = typed.find_first_of("\r\n");
      if (eol != std::string::npos) typed.resize(eol);
      selection_ = kNoItem;
      Window::SetText(typed);
      Changed();
      CommandToParent(command::kComboEditChange);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace plat::ui
