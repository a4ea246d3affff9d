#pragma once
// "Settings" below a GPO link: what the GPO sets. This version shows the node with its name
// and image and opens the Delegate ADM Files dialog; the report it shows and Launch GP Snap-in
// come later.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "resources/resource.h"
#include "snapin/framework/snapin_item_impl.h"

class CSettingsNode : public CSnapInItemImpl<CSettingsNode> {
 public:
  static constexpr std::uint32_t kMenuId = IDR_MENU_SETTINGS;
  static constexpr plat::Guid kNodeType = NODETYPE_SettingsNode;
  static constexpr const char16_t* kClipboardName = u"Settings";
  static std::span<const SnapInCommand<CSettingsNode>> CommandMap() { return kCommands; }

  // The GPO's directory path.
  explicit CSettingsNode(std::string gpo_path);

  HRESULT Notify(plat::mmc::NotifyType event, plat::mmc::LParam arg, plat::mmc::LParam param,
                 plat::mmc::IComponentData* componentData, plat::mmc::IComponent* component,
                 plat::mmc::DataObjectType type) override;
  // 16: "Launch GP Snap-in"; 18: "&Delegate ADM files".
  virtual HRESULT LaunchGroupPolicyEditor(bool& handled, plat::com::IUnknown* owner);
  virtual HRESULT DelegateAdmFiles(bool& handled, plat::com::IUnknown* owner);

  // The controller account names are looked up on; set before the node is inserted.
  void set_controller_name(std::u16string name) { controller_name_ = std::move(name); }

  const std::string& gpo_path() const { return gpo_path_; }
  const std::u16string& controller_name() const { return controller_name_; }

 private:
  // Own fields.
  std::string gpo_path_;
  std::u16string controller_name_;

  static const std::array<SnapInCommand<CSettingsNode>, 2> kCommands;
};
