#pragma once
// Context menus: shows a popup menu modally and returns the command the user chose.
#include <cstdint>

#include "platform/resources/resource_types.h"
#include "platform/ui/types.h"

namespace plat::ui {

// Shows the items of 'popup' (a POPUP of a menu resource, or any item list) owned by 'owner'.
// Returns the chosen command id, or 0 when the user dismissed the menu or it could not be
// shown. Grayed items cannot be chosen.
std::uint32_t TrackPopupMenu(const res::MenuItem& popup, Hwnd owner);

}  // namespace plat::ui
