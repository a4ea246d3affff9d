/*
 * Gives each input kind a short lowercase name; a value outside the listed kinds falls through the
 * switch and is named "click".
 */
#include "platform/ui/input.h"

namespace plat::ui {

const char* InputKindName(InputKind kind) {
  switch (kind) {
    case InputKind::kClick: return "click";
    case InputKind::kDoubleClick: return "doubleclick";
    case InputKind::kRightClick: return "rightclick";
    case InputKind::kSetText: return "settext";
    case InputKind::kSelect: return "select";
    case InputKind::kExpand: return "expand";
    case InputKind::kColumnClick: return "columnclick";
    case InputKind::kMenuCommand: return "menu";
    case InputKind::kClose: return "close";
    case InputKind::kKey: return "key";
    case InputKind::kNavigate: return "navigate";
    case InputKind::kDrop: return "drop";
  }
  return "click";
}

}  // namespace plat::ui
