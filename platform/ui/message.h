#pragma once
// Messages a window's handler receives.
#include <cstdint>
#include <string>

#include "platform/ui/types.h"

namespace plat::ui {

using TreeItem = std::uint32_t;

enum class MessageKind {
  kInitDialog,  // the dialog's controls exist; fill them
  kCommand,     // a button, list, edit or menu command: id = control or command id, code
  kNotify,      // a notification from a control or the property sheet: id, code, info
  kClose,       // the user closed the window (title bar or Escape on a message box)
  kDestroy,     // the window is about to go; its controls still exist
};

// Details that come with a notify message; fields not meaningful for a code stay at defaults.
struct NotifyInfo {
  int item = kNoItem;             // list view item or tab index
  int subitem = 0;
  int column = kNoItem;           // column click
  std::uint32_t old_state = 0;    // list view item change
  std::uint32_t new_state = 0;
  std::uint32_t changed = 0;      // which state bits changed
  TreeItem tree_item = 0;         // tree view: the item concerned (new selection)
  TreeItem tree_old_item = 0;     // tree view: the previous selection
  TreeItem tree_drop_target = 0;  // tree view drop: the item dropped on (tree_item was dragged)
  int action = 0;                 // tree view: expand/collapse, or how the selection changed
  std::string text;               // web view: the address followed
};

struct Message {
  MessageKind kind = MessageKind::kCommand;
  Hwnd window = kNoWindow;  // the receiving window
  std::uint32_t id = 0;     // control id or command id
  int code = 0;             // command or notify code
  Hwnd from = kNoWindow;    // the control that sent it
  const NotifyInfo* info = nullptr;

  const NotifyInfo& details() const;
};

// Tree view notify actions.
namespace tree_action {
constexpr int kUnknown = 0;  // selection set by the program
constexpr int kByMouse = 1;
constexpr int kCollapse = 1;
constexpr int kExpand = 2;
}  // namespace tree_action

}  // namespace plat::ui
