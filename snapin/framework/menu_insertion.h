#pragma once
// Context menus from menu resources. A node's menu resource has the popups "TOP", "NEW",
// "TASK" and "VIEW", whose text items go to the console's primary insertion points of those
// names when the console allows that insertion point.
#include <cstdint>

#include "platform/mmc/console_interfaces.h"

// Adds the items of the module's menu resource `menu_id`. Each item keeps the command id and
// state stored with it; its status-bar text is the string with the item's id. A menu that
// cannot be loaded adds nothing. Always S_OK (E_POINTER without a callback).
HRESULT AddMenuItemsFromResource(std::uint32_t menu_id, plat::mmc::IContextMenuCallback* callback,
                                 std::int32_t insertion_allowed);
