/*
 * Gathers the context-menu items a snap-in offers and builds the console's menu from them. AddItem
 * checks each item's insertion point against the permissions given to the constructor. It refuses
 * unnamed non-separators and stores the rest as MenuCommands, in the order offered. Take hands
 * that list over. SnapinMenuItems then places each command at the top level or in a New, All Tasks
 * or View submenu, giving command i the id first_id + i.
 */
#include "console/menu_collector.h"

#include "platform/base/text.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

namespace {

// The permission an insertion point needs; 0 for a point the console does not offer.
std::int32_t PermissionFor(std::int32_t insertion) {
  switch (insertion) {
    case CCM_INSERTIONPOINTID_PRIMARY_TOP: return CCM_INSERTIONALLOWED_TOP;
    case CCM_INSERTIONPOINTID_PRIMARY_NEW:
    // Primary and third-party New items need the same permission, and so do primary and
    // third-party Task items.
    case CCM_INSERTIONPOINTID_3RDPARTY_NEW: return CCM_INSERTIONALLOWED_NEW;
    case CCM_INSERTIONPOINTID_PRIMARY_TASK:
    case CCM_INSERTIONPOINTID_3RDPARTY_TASK: return CCM_INSERTIONALLOWED_TASK;
    case CCM_INSERTIONPOINTID_PRIMARY_VIEW: return CCM_INSERTIONALLOWED_VIEW;
    default: return 0;
  }
}

}  // namespace

HRESULT MenuCollector::AddItem(const ContextMenuItem* item) {
  if (!item) return E_POINTER;
  const std::int32_t needed = PermissionFor(item->lInsertionPointID);
  // An insertion point with no permission, or one not allowed, is refused.
  if (needed == 0 || !(allowed_ & needed)) return E_INVALIDARG;
  const bool separator = (item->fFlags & MF_SEPARATOR) || (item->fSpecialFlags & CCM_SPECIAL_SEPARATOR);
  // Only separators may have no name.
  if (!separator && (!item->strName || !*item->strName)) return E_INVALIDARG;
  // Test-only items report success but are not stored.
  if (item->fSpecialFlags & CCM_SPECIAL_TESTONLY) return S_OK;
  MenuCommand command;
  if (item->strName) command.text = Utf16ToUtf8(item->strName);
  if (item->strStatusBarText) command.status = Utf16ToUtf8(item->strStatusBarText);
  command.command = item->lCommandID;
  command.insertion = item->lInsertionPointID;
  command.flags = item->fFlags;
  command.special = item->fSpecialFlags;
  // A special separator also gets MF_SEPARATOR, so SnapinMenuItems has only flags to check.
  if (separator) command.flags |= MF_SEPARATOR;
  items_.push_back(std::move(command));
  return S_OK;
}

std::vector<res::MenuItem> SnapinMenuItems(const std::vector<MenuCommand>& commands,
                                           std::uint32_t first_id) {
  std::vector<res::MenuItem> top;
  res::MenuItem groups[3];
  groups[0].text = "&New";
  groups[1].text = "All Tas&ks";
  groups[2].text = "&View";
  for (res::MenuItem& g : groups) g.popup = true;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const MenuCommand& c = commands[i];
    res::MenuItem item;
    if (c.flags & MF_SEPARATOR) {
      item.separator = true;
    } else {
      item.text = c.text;
      // The id counts every command, separators included, so the id maps back to its index. With
      // first_id 20000, the third command gets 20002.
      item.id = first_id + static_cast<std::uint32_t>(i);
      item.grayed = (c.flags & (MF_GRAYED | MF_DISABLED)) != 0;
      item.checked = (c.flags & MF_CHECKED) != 0;
    }
    switch (PermissionFor(c.insertion)) {
      case CCM_INSERTIONALLOWED_NEW: groups[0].children.push_back(item); break;
      case CCM_INSERTIONALLOWED_TASK: groups[1].children.push_back(item); break;
      case CCM_INSERTIONALLOWED_VIEW: groups[2].children.push_back(item); break;
      // Items for the top insertion point land here, in the top level.
      default: top.push_back(item); break;
    }
  }
  // The submenus follow all the top-level items, and a submenu with no children is left out.
  for (res::MenuItem& g : groups)
    if (!g.children.empty()) top.push_back(std::move(g));
  return top;
}

}  // namespace mconsole
