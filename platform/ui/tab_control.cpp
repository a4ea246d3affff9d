/*
 * The tab control keeps its titles and selected index. Program calls change them and report
 * Changed without notifying the parent, while HandleInput turns a click or a single-item select
 * from the user into a changing notification the parent may refuse, followed by a change
 * notification.
 */
#include "platform/ui/tab_control.h"

namespace plat::ui {

TabControl::TabControl() : Window(WindowKind::kTab, kClassName) {}

int TabControl::AddTab(std::string_view title) {
  tabs_.push_back(CleanText(title));
  Changed();
  return static_cast<int>(tabs_.size()) - 1;
}

bool TabControl::SetTabTitle(int index, std::string_view title) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return false;
  tabs_[static_cast<std::size_t>(index)] = CleanText(title);
  Changed();
  return true;
}

bool TabControl::SetSelection(int index) {
  // kNoItem is the lowest value accepted, so a program can clear the selection.
  if (index < kNoItem || index >= static_cast<int>(tabs_.size())) return false;
  selection_ = index;
  Changed();
  return true;
}

bool TabControl::HandleInput(const InputEvent& event) {
  // A click carries the tab index in item; a select carries it as the only entry of items.
  std::int64_t index = event.item;
  if (event.kind == InputKind::kSelect) {
    if (event.items.size() != 1) return false;
    index = event.items[0];
  } else if (event.kind != InputKind::kClick) {
    return false;
  }
  if (index < 0 || index >= static_cast<std::int64_t>(tabs_.size())) return false;
  // Choosing the tab that is already selected is handled without notifying.
  if (index == selection_) return true;
  NotifyInfo info;
  info.item = static_cast<int>(index);
  // The parent refuses by answering nonzero (a page that will not let the user leave it).
  if (NotifyParent(notify::kTabSelChanging, info) != 0) return true;
  // The parent's handler may have destroyed the control.
  if (!alive()) return true;
  SetSelection(static_cast<int>(index));
  NotifyParent(notify::kTabSelChange, info);
  return true;
}

}  // namespace plat::ui
