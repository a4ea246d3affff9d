#pragma once
// The domain node below the root: the connected domain, reached through the chosen controller.
// It owns the domain's GPO catalog, shows the domain's GPO links and OUs below itself, offers
// the domain-wide commands (New and Link Group Policy, Search, Backup, Restore) and the domain
// taskpad, and the container's two property pages.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "directory/gpo_catalog.h"
#include "nodes/domain_ou_children.h"
#include "resources/resource.h"
#include "snapin/framework/snapin_item_impl.h"
#include "snapin/framework/taskpad_item.h"

class CDomainNode : public CSnapInItemImpl<CDomainNode>, public CTaskpadItem {
 public:
  static constexpr std::uint32_t kMenuId = IDR_MENU_DOMAIN;
  static constexpr plat::Guid kNodeType = NODETYPE_DomainNode;
  static constexpr const char16_t* kClipboardName = u"DOMAIN";
  static std::span<const SnapInCommand<CDomainNode>> CommandMap() { return kCommands; }

  // Taskpad command numbers.
  static constexpr std::int32_t kSearchTask = 100;
  static constexpr std::int32_t kBackupTask = 102;
  static constexpr std::int32_t kRestoreTask = 103;

  // Loads the domain's GPO catalog through the controller.
  CDomainNode(std::u16string domain_name, std::u16string controller_name);
  ~CDomainNode() override;

  HRESULT Notify(plat::mmc::NotifyType event, plat::mmc::LParam arg, plat::mmc::LParam param,
                 plat::mmc::IComponentData* componentData, plat::mmc::IComponent* component,
                 plat::mmc::DataObjectType type) override;
  HRESULT GetResultViewType(char16_t** viewType, std::int32_t* viewOptions) override;
  HRESULT QueryPagesFor(plat::mmc::DataObjectType type) override;
  HRESULT CreatePropertyPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t notifyHandle,
                              plat::com::IUnknown* owner, plat::mmc::DataObjectType type) override;
  // 16: New > Group Policy
  virtual HRESULT OnNewGroupPolicy(bool& handled, plat::com::IUnknown* owner);
  // 17: Link Group Policy
  virtual HRESULT OnLinkGroupPolicy(bool& handled, plat::com::IUnknown* owner);
  // 18: Backup Group Policy
  virtual HRESULT OnBackupGroupPolicy(bool& handled, plat::com::IUnknown* owner);
  // 19: Restore Group Policy
  virtual HRESULT OnRestoreGroupPolicy(bool& handled, plat::com::IUnknown* owner);
  // 20: Search Group Policy
  virtual HRESULT OnSearchGroupPolicy(bool& handled, plat::com::IUnknown* owner);

  // Taskpad: Search, Backup and Restore run as their commands; any other number is E_FAIL.
  HRESULT TaskNotify(plat::mmc::IConsole* console, plat::mmc::Variant* arg, plat::mmc::Variant* param) override;
  HRESULT EnumTasks(const char16_t* group, plat::mmc::IEnumTASK** tasks) override;

  // After a restore: reads the catalog again and lists the domain's links and OUs afresh below
  // the domain item. E_FAIL without the console's namespace. Before the first expansion only
  // the catalog is read again (the expansion lists the rest).
  HRESULT RebuildAfterRestore(plat::mmc::IConsole* console);

  const std::u16string& ads_path() const { return ads_path_; }
  const std::u16string& domain_name() const { return domain_name_; }
  const std::u16string& controller_name() const { return controller_name_; }
  const std::string& backup_folder() const { return backup_folder_; }
  const CGpoCatalog& catalog() const { return catalog_; }
  CContainerChildren& children() { return children_; }

 private:
  HRESULT RunSearch();
  HRESULT RunBackup();
  HRESULT RunRestore();

  // Own fields.
  std::u16string ads_path_;
  std::u16string domain_name_;
  std::u16string controller_name_;
  std::string backup_folder_;  // shared by Backup and Restore; empty until one is chosen
  CGpoCatalog catalog_;
  CContainerChildren children_;  // the link and OU nodes, made from the catalog

  static const std::array<SnapInCommand<CDomainNode>, 5> kCommands;
};
