#pragma once
// Input events: what a user did, as a display reports it. The window system checks every event
// against the current state (window exists, visible, enabled, not behind a modal window) before
// acting on it, so a display can never do more than a user at the screen could.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace plat::ui {

enum class InputKind {
  kClick,         // a button; a list/tree item (item); a check box or radio button
  kDoubleClick,   // a list, list view or tree item (item)
  kRightClick,    // a list view or tree item (item; -1/0 for the empty area)
  kSetText,       // the user replaced an edit's (or editable combo's) text with 'text'
  kSelect,        // the user selected 'items' (list box, combo, list view, tab, tree: one item)
  kExpand,        // a tree item (item) expanded (flag true) or collapsed (false)
  kColumnClick,   // a list view column header (item = column)
  kMenuCommand,   // a menu item (command) of the window's menu or of a tracked popup menu
  kClose,         // the window's close box
  kKey,           // a key (key::kEnter, key::kEscape, key::kF1) on the window
  kNavigate,      // a link (text) followed in a web view
  kDrop,          // a tree item (item) dragged onto another (target)
};

const char* InputKindName(InputKind kind);

struct InputEvent {
  InputKind kind = InputKind::kClick;
  Hwnd window = kNoWindow;        // the control, or the top-level window for close/key/menu
  std::int64_t item = kNoItem;    // item index (list controls, tab) or tree item handle
  std::vector<std::int64_t> items{};  // kSelect
  std::string text{};             // kSetText, kNavigate
  std::uint32_t command = 0;      // kMenuCommand
  std::uint32_t key = 0;          // kKey
  bool flag = false;              // kExpand
  std::int64_t target = kNoItem;  // kDrop: the tree item dropped on
};

}  // namespace plat::ui
