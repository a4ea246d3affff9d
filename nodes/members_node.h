#pragma once
// "Filters" below a GPO link: to whom the GPO applies. This version shows the node with its
// name and image; its filter entries and the Adjust Filters dialog come later.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "resources/resource.h"
#include "snapin/framework/snapin_item_impl.h"

class CMembersNode : public CSnapInItemImpl<CMembersNode> {
 public:
  static constexpr std::uint32_t kMenuId = IDR_MENU_FILTERS;
  static constexpr plat::Guid kNodeType = NODETYPE_MembersNode;
  static constexpr const char16_t* kClipboardName = u"Policy";
  static std::span<const SnapInCommand<CMembersNode>> CommandMap() { return kCommands; }

  // The GPO's directory path and the path of the container (domain or OU) it is linked to.
  CMembersNode(std::string gpo_path, std::string container_path);

  HRESULT Notify(plat::mmc::NotifyType event, plat::mmc::LParam arg, plat::mmc::LParam param,
                 plat::mmc::IComponentData* componentData, plat::mmc::IComponent* component,
                 plat::mmc::DataObjectType type) override;
  // 16: "Adjust Filters"
  virtual HRESULT OnAdjustFilters(bool& handled, plat::com::IUnknown* owner);

  void set_controller_name(std::u16string name) { controller_name_ = std::move(name); }

  const std::string& gpo_path() const { return gpo_path_; }
  const std::string& container_path() const { return container_path_; }
  const std::u16string& controller_name() const { return controller_name_; }

 private:
  // Own fields.
  std::string gpo_path_;
  std::string container_path_;
  std::u16string controller_name_;

  static const std::array<SnapInCommand<CMembersNode>, 1> kCommands;
};
