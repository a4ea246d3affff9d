#pragma once
// The domain node below the root: the connected domain, reached through the chosen
// controller, with the domain's GPO catalog and the domain taskpad. Its children, commands and
// property pages come with the domain and OU nodes.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "directory/gpo_catalog.h"
#include "resources/resource.h"
#include "snapin/framework/snapin_item_impl.h"
#include "snapin/framework/taskpad_item.h"

class CDomainNode : public CSnapInItemImpl<CDomainNode>, public CTaskpadItem {
 public:
  static constexpr std::uint32_t kMenuId = IDR_MENU_DOMAIN;
  static constexpr plat::Guid kNodeType = NODETYPE_DomainNode;
  static constexpr const char16_t* kClipboardName = u"DOMAIN";
  static std::span<const SnapInCommand<CDomainNode>> CommandMap() { return {}; }

  // Taskpad command numbers.
  static constexpr std::int32_t kSearchTask = 100;
  static constexpr std::int32_t kBackupTask = 102;
  static constexpr std::int32_t kRestoreTask = 103;

  // Loads the domain's GPO catalog through the controller.
  CDomainNode(std::u16string domain_name, std::u16string controller_name);

  HRESULT Notify(plat::mmc::NotifyType event, plat::mmc::LParam arg, plat::mmc::LParam param,
                 plat::mmc::IComponentData* componentData, plat::mmc::IComponent* component,
                 plat::mmc::DataObjectType type) override;
  HRESULT GetResultViewType(char16_t** viewType, std::int32_t* viewOptions) override;

  HRESULT TaskNotify(plat::mmc::IConsole* console, plat::mmc::Variant* arg, plat::mmc::Variant* param) override;
  HRESULT EnumTasks(const char16_t* group, plat::mmc::IEnumTASK** tasks) override;

  const std::u16string& ads_path() const { return ads_path_; }
  const std::u16string& domain_name() const { return domain_name_; }
  const std::u16string& controller_name() const { return controller_name_; }
  const CGpoCatalog& catalog() const { return catalog_; }

 private:
  // Own fields.
  std::u16string ads_path_;
  std::u16string domain_name_;
  std::u16string controller_name_;
  std::string backup_folder_;
  CGpoCatalog catalog_;
};
