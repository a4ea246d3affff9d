#pragma once
// "Filters" below a GPO link: to whom the GPO applies. Shown, it lists the GPO's current filter
// among the accounts of the linked container, one CUserNode result item each, read afresh every
// time; "Adjust Filters" changes it through the Adjust Filters dialog.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "snapin/framework/snapin_item_impl.h"

class CUserNode;

class CMembersNode : public CSnapInItemImpl<CMembersNode> {
 public:
  static constexpr std::uint32_t kMenuId = IDR_MENU_FILTERS;
  static constexpr plat::Guid kNodeType = NODETYPE_MembersNode;
  static constexpr const char16_t* kClipboardName = u"Policy";
  static std::span<const SnapInCommand<CMembersNode>> CommandMap() { return kCommands; }

  // The GPO's directory path and the path of the container (domain or OU) it is linked to.
  CMembersNode(std::string gpo_path, std::string container_path);
  ~CMembersNode() override;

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
  // The result pane: the "Name" column (when the pane is new) and one row per filter entry. A
  // filter that cannot be read shows no rows and says why in the description bar.
  HRESULT ShowFilters(plat::mmc::IConsole* console, bool add_column);

  // Own fields.
  std::string gpo_path_;
  std::string container_path_;
  std::u16string controller_name_;
  std::vector<std::unique_ptr<CUserNode>> users_;
  // The entries shown before: the console may still hold them until the rows are replaced.
  std::vector<std::unique_ptr<CUserNode>> retired_users_;

  static const std::array<SnapInCommand<CMembersNode>, 1> kCommands;
};
