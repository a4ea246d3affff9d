/*
 * Implements buttons on top of Window. The low four style bits choose the button type, and the
 * kind, default, automatic and three-state answers all derive from it. SetCheck validates and
 * stores a check state. HandleInput turns a click into a state change for automatic check boxes
 * and radio buttons, then sends the parent a clicked command; group boxes refuse clicks.
 */
#include "platform/ui/button_control.h"

#include "platform/ui/window_system.h"

namespace plat::ui {

namespace st = res::style;

ButtonControl::ButtonControl() : Window(WindowKind::kButton, res::control_class::kButton) {}

ButtonKind ButtonControl::button_kind() const {
  switch (type()) {
    case st::kBsCheckBox:
    case st::kBsAutoCheckBox:
    case st::kBs3State:
    case st::kBsAuto3State:
      return ButtonKind::kCheckBox;
    case st::kBsRadioButton:
    case st::kBsAutoRadioButton:
      return ButtonKind::kRadio;
    case st::kBsGroupBox:
      return ButtonKind::kGroupBox;
    default:
      return ButtonKind::kPush;
  }
}

bool ButtonControl::is_default() const { return type() == st::kBsDefPushButton; }

bool ButtonControl::is_automatic() const {
  return type() == st::kBsAutoCheckBox || type() == st::kBsAuto3State ||
         type() == st::kBsAutoRadioButton;
}

bool ButtonControl::is_three_state() const {
  return type() == st::kBs3State || type() == st::kBsAuto3State;
}

bool ButtonControl::SetCheck(int state) {
  const ButtonKind k = button_kind();
  if (k != ButtonKind::kCheckBox && k != ButtonKind::kRadio) return false;
  // States outside kUnchecked..kIndeterminate are refused. A two-state box asked for
  // kIndeterminate is set to kChecked instead, and Changed runs only when the stored state really
  // differs.
  if (state < kUnchecked || state > kIndeterminate) return false;
  if (state == kIndeterminate && !is_three_state()) state = kChecked;
  if (check_ != state) {
    check_ = state;
    Changed();
  }
  return true;
}

void ButtonControl::ClearOtherRadios() {
  // The group runs from the control with the group style at or before this one up to the
  // control before the next one with the group style, in template order.
  WindowSystem& ws = WindowSystem::Get();
  const Window* p = ws.Find(parent());
  if (!p) return;
  const std::vector<Hwnd>& siblings = p->children();
  std::size_t me = 0;
  while (me < siblings.size() && siblings[me] != handle()) ++me;
  // A control that is not among its parent's children clears nothing.
  if (me == siblings.size()) return;
  std::size_t first = me;
  // Walks back to the nearest sibling with the group style. Index 0 is never tested, so with none
  // found the group starts at the first child. Example: with siblings A(group), B, C, D(group),
  // clicking C clears A and B, skips C and stops at D.
  while (first > 0) {
    const Window* w = ws.Find(siblings[first]);
    if (w && w->HasStyle(st::kGroup)) break;
    --first;
  }
  for (std::size_t i = first; i < siblings.size(); ++i) {
    if (i > first) {
      const Window* w = ws.Find(siblings[i]);
      if (w && w->HasStyle(st::kGroup)) break;
    }
    if (siblings[i] == handle()) continue;
    auto* b = ws.FindAs<ButtonControl>(siblings[i]);
    if (b && b->button_kind() == ButtonKind::kRadio) b->SetCheck(kUnchecked);
  }
}

bool ButtonControl::HandleInput(const InputEvent& event) {
  if (event.kind != InputKind::kClick) return false;
  switch (button_kind()) {
    case ButtonKind::kGroupBox:
      return false;
    case ButtonKind::kCheckBox:
      if (is_automatic()) {
        // A three-state box cycles 0, 1, 2, 0; for example kChecked (1) becomes (1+1)%3 = 2,
        // kIndeterminate. A two-state box toggles between checked and unchecked.
        SetCheck(is_three_state() ? (check_ + 1) % 3 : (check_ == kChecked ? 0 : 1));
      }
      break;
    case ButtonKind::kRadio:
      if (is_automatic()) {
        SetCheck(kChecked);
        ClearOtherRadios();
      }
      break;
    case ButtonKind::kPush:
      break;
  }
  // Reached on every click except on group boxes, so the parent hears clicks on manual boxes left
  // unchanged and on radios that were already checked.
  CommandToParent(command::kClicked);
  return true;
}

}  // namespace plat::ui
