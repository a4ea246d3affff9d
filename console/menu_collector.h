#pragma once
// IContextMenuCallback: gathers the items a snap-in adds to a context menu, refusing items for
// insertion points the console did not allow, and turns them into a popup menu grouped the
// console's way (top items, then New, All Tasks and View submenus).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/mmc/console_interfaces.h"
#include "platform/resources/resource_types.h"

namespace mconsole {

struct MenuCommand {
  std::string text;
  std::string status;  // the status-bar text
  std::int32_t command = 0;
  std::int32_t insertion = 0;
  std::int32_t flags = 0;
  std::int32_t special = 0;
};

class MenuCollector : public plat::com::ComObject<plat::mmc::IContextMenuCallback> {
 public:
  explicit MenuCollector(std::int32_t allowed) : allowed_(allowed) {}

  HRESULT AddItem(const plat::mmc::ContextMenuItem* item) override;

  std::vector<MenuCommand> Take() { return std::move(items_); }

 private:
  std::int32_t allowed_;
  std::vector<MenuCommand> items_;
};

// The popup items for 'commands': command i gets the menu id first_id + i.
std::vector<plat::res::MenuItem> SnapinMenuItems(const std::vector<MenuCommand>& commands,
                                                 std::uint32_t first_id);

}  // namespace mconsole
