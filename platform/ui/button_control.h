#pragma once
// Buttons: push and default push buttons, check boxes (two and three states, automatic or
// not), radio buttons (automatic ones clear the others of their group) and group boxes.
#include "platform/ui/window.h"

namespace plat::ui {

enum class ButtonKind { kPush, kCheckBox, kRadio, kGroupBox };

// Check states.
constexpr int kUnchecked = 0;
constexpr int kChecked = 1;
constexpr int kIndeterminate = 2;

class ButtonControl : public Window {
 public:
  ButtonControl();

  ButtonKind button_kind() const;
  bool is_default() const;  // drawn as the default push button
  bool is_automatic() const;
  bool is_three_state() const;

  int check() const { return check_; }
  // Sets the check state without notifying the parent (as a program does).
  bool SetCheck(int state);

  bool HandleInput(const InputEvent& event) override;

 private:
  std::uint32_t type() const { return style() & 0xF; }
  void ClearOtherRadios();

  int check_ = kUnchecked;
};

}  // namespace plat::ui
