#pragma once
// What the domain node and every OU node show below themselves: one link node per GPO their
// gPLink links (the last entry first), then one OU node per child OU, in the directory's order.
// Both node kinds also create and link GPOs the same way, so that lives here too.
//
// The child nodes belong to this object. A console item must never name a freed node, and a
// rebuild may run while the console still holds data objects of the old children: the nodes a
// rebuild replaces are kept until the next rebuild.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mmc/console_interfaces.h"
#include "platform/mmc/snapin_interfaces.h"
#include "snapin/framework/snapin_item.h"

class CGpoCatalog;
class COUNode;
class CPolicyNode;

class CContainerChildren {
 public:
  // `container_path`: "LDAP://" + controller + "/" + the container's DN (or "LDAP://" +
  // controller for the domain). The catalog is the domain node's; it outlives this object.
  CContainerChildren(std::string container_path, CGpoCatalog& catalog);
  ~CContainerChildren();
  CContainerChildren(const CContainerChildren&) = delete;
  CContainerChildren& operator=(const CContainerChildren&) = delete;

  // Lists the links and child OUs from the directory and inserts them below `item`. What
  // cannot be read is left out.
  HRESULT Expand(plat::mmc::IConsoleNameSpace* name_space, plat::mmc::HScopeItem item);
  // Deletes `item`'s children in the console and lists them again.
  HRESULT Rebuild(plat::mmc::IConsoleNameSpace* name_space, plat::mmc::HScopeItem item);

  // New Group Policy: asks for a name, creates the GPO linked to the container, and shows the
  // link as the first child of `item`. Cancel or a failed creation leaves the tree as it is.
  HRESULT NewGroupPolicy(plat::com::IUnknown* owner, plat::mmc::HScopeItem item);
  // Link Group Policy: offers the catalog's GPOs and links the chosen one at the end of the
  // gPLink, unless the container links it already; the link shows as the last child. Fails
  // with the bind status when the container cannot be bound.
  HRESULT LinkGroupPolicy(plat::com::IUnknown* owner, plat::mmc::HScopeItem item);

  const std::string& container_path() const { return container_path_; }
  bool expanded() const { return expanded_; }
  const std::vector<std::unique_ptr<CPolicyNode>>& links() const { return links_; }
  const std::vector<std::unique_ptr<COUNode>>& ous() const { return ous_; }

 private:
  // A link node for a catalog GPO (sharing the catalog's counter), shown under this container.
  CPolicyNode& AddLinkNode(std::string gpo_path, std::shared_ptr<std::int32_t> counter);
  // Shows a link made by a command at `position` (first or last). Before the first expansion
  // nothing is inserted: the expansion lists the new link from the directory.
  void ShowNewLink(plat::com::IUnknown* owner, plat::mmc::HScopeItem item, const std::string& gpo_path,
                   std::uint32_t position);
  // Puts the current children away until the next rebuild.
  void Retire();

  std::string container_path_;
  CGpoCatalog& catalog_;
  bool expanded_ = false;
  std::vector<std::unique_ptr<CPolicyNode>> links_;
  std::vector<std::unique_ptr<COUNode>> ous_;
  std::vector<std::unique_ptr<CPolicyNode>> retired_links_;
  std::vector<std::unique_ptr<COUNode>> retired_ous_;
};

// What the domain and OU nodes answer alike.
// Console events: expand lists the children; select enables Properties only; double-click is
// left to the console (S_FALSE); add-images and show as every node.
HRESULT NotifyContainerNode(CSnapInItem& node, CContainerChildren& children, plat::mmc::NotifyType event,
                            plat::mmc::LParam arg, plat::mmc::LParam param,
                            plat::mmc::IComponentData* componentData, plat::mmc::IComponent* component);
// Property pages "Group Policy" and "Object" for scope and result items.
HRESULT ContainerQueryPagesFor(plat::mmc::DataObjectType type);
HRESULT ContainerPropertyPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t notify_handle,
                               const std::string& container_path, plat::mmc::DataObjectType type);
