#pragma once
// An organizational unit below the domain node or another OU: its GPO links and child OUs, the
// New Group Policy and Link Group Policy commands, and the container's two property pages.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "directory/ads_access.h"
#include "nodes/domain_ou_children.h"
#include "resources/resource.h"
#include "snapin/framework/snapin_item_impl.h"

class CGpoCatalog;

class COUNode : public CSnapInItemImpl<COUNode> {
 public:
  static constexpr std::uint32_t kMenuId = IDR_MENU_OU;
  static constexpr plat::Guid kNodeType = NODETYPE_OUNode;
  static constexpr const char16_t* kClipboardName = u"OU";
  static std::span<const SnapInCommand<COUNode>> CommandMap() { return kCommands; }

  // Binds the OU and takes its name (empty when it cannot be read).
  COUNode(std::string ads_path, CGpoCatalog& catalog);
  // An OU the caller has bound already (as enumeration hands them out): no second bind.
  COUNode(const AdsObject& ou, CGpoCatalog& catalog);
  ~COUNode() override;

  HRESULT Notify(plat::mmc::NotifyType event, plat::mmc::LParam arg, plat::mmc::LParam param,
                 plat::mmc::IComponentData* componentData, plat::mmc::IComponent* component,
                 plat::mmc::DataObjectType type) override;
  HRESULT QueryPagesFor(plat::mmc::DataObjectType type) override;
  HRESULT CreatePropertyPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t notifyHandle,
                              plat::com::IUnknown* owner, plat::mmc::DataObjectType type) override;
  // 16: New > Group Policy
  virtual HRESULT OnNewGroupPolicy(bool& handled, plat::com::IUnknown* owner);
  // 17: Link Group Policy
  virtual HRESULT OnLinkGroupPolicy(bool& handled, plat::com::IUnknown* owner);

  const std::string& ads_path() const { return children_.container_path(); }
  CContainerChildren& children() { return children_; }

 private:
  COUNode(std::string ads_path, std::u16string name, CGpoCatalog& catalog);

  // The OU's path, its child nodes and the domain's catalog they are made from.
  CContainerChildren children_;

  static const std::array<SnapInCommand<COUNode>, 2> kCommands;
};
