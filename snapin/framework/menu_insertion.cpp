/*
 * Turns a menu resource into console context-menu items. Each top-level popup, by its position,
 * maps to a permission bit and an insertion point. A popup is added only when the console allowed
 * that bit, and each usable item keeps its id, state and a status text loaded by the same id.
 */
#include "snapin/framework/menu_insertion.h"

#include <string>

#include "platform/base/text.h"
#include "platform/resources/loader.h"
#include "snapin/framework/module_resources.h"

using namespace plat;
using namespace plat::mmc;

namespace {

// The console permission bit that allows a popup, and the insertion point its items are added at.
struct Popup {
  std::int32_t permission;
  std::int32_t insertion_point;
};

// Popup i of a menu resource goes here.
constexpr Popup kPopups[] = {
    {CCM_INSERTIONALLOWED_TOP, CCM_INSERTIONPOINTID_PRIMARY_TOP},
    {CCM_INSERTIONALLOWED_NEW, CCM_INSERTIONPOINTID_PRIMARY_NEW},
    {CCM_INSERTIONALLOWED_TASK, CCM_INSERTIONPOINTID_PRIMARY_TASK},
    {CCM_INSERTIONALLOWED_VIEW, CCM_INSERTIONPOINTID_PRIMARY_VIEW},
};

// MF_ENABLED is the base; grayed, inactive and checked items add their own bits.
std::int32_t StateFlags(const res::MenuItem& item) {
  std::int32_t flags = MF_ENABLED;
  if (item.grayed) flags |= MF_GRAYED;
  if (item.inactive) flags |= MF_DISABLED;
  if (item.checked) flags |= MF_CHECKED;
  return flags;
}

}  // namespace

HRESULT AddMenuItemsFromResource(std::uint32_t menu_id, IContextMenuCallback* callback,
                                 std::int32_t insertion_allowed) {
  if (!callback) return E_POINTER;
  res::Menu menu;
  // A missing menu adds nothing but still returns S_OK.
  if (FAILED(res::LoadMenu(SnapInModule(), menu_id, &menu))) return S_OK;
  // Position i pairs the i-th top-level item with kPopups[i]; popups beyond the fourth are
  // ignored.
  for (std::size_t i = 0; i < std::size(kPopups) && i < menu.items.size(); ++i) {
    const res::MenuItem& popup = menu.items[i];
    // Stops at the first entry that is not a popup, so later popups are not examined.
    if (!popup.popup && popup.children.empty()) break;  // no popup at this place
    // An unallowed popup is skipped, but the popups after it are still considered.
    if (!(insertion_allowed & kPopups[i].permission)) continue;
    for (const res::MenuItem& item : popup.children) {
      if (item.separator || item.popup || item.text.empty()) continue;
      std::string status;
      LoadSnapInString(item.id, &status);
      const std::u16string name = Utf8ToUtf16(item.text);
      const std::u16string status_text = Utf8ToUtf16(status);
      ContextMenuItem entry;
      // These pointers refer to strings that live only until the end of this iteration, so AddItem
      // must use them during the call.
      entry.strName = name.c_str();
      entry.strStatusBarText = status_text.c_str();
      entry.lCommandID = static_cast<std::int32_t>(item.id);
      entry.lInsertionPointID = kPopups[i].insertion_point;
      entry.fFlags = StateFlags(item);
      entry.fSpecialFlags = 0;
      callback->AddItem(&entry);
    }
  }
  return S_OK;
}
