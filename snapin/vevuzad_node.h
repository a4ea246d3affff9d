#pragma once
// The root node: which domain the administrator works on and through which controller. It
// asks for the domain with the Choose Domain page, keeps the choice in the console file, shows
// the title with the domain in it, holds the domain node below itself and shows the root
// taskpad.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/ui/types.h"
#include "resources/resource.h"
#include "snapin/framework/snapin_item_impl.h"
#include "snapin/framework/taskpad_item.h"

class CDomainNode;

class CVEVuzadNode : public CSnapInItemImpl<CVEVuzadNode>, public CTaskpadItem {
 public:
  static constexpr std::uint32_t kMenuId = IDR_MENU_ROOT;
  static constexpr plat::Guid kNodeType = NODETYPE_VEVuzadNode;
  static constexpr const char16_t* kClipboardName = u"VEVuzad";
  static std::span<const SnapInCommand<CVEVuzadNode>> CommandMap() { return kCommands; }

  CVEVuzadNode();
  ~CVEVuzadNode() override;

  HRESULT Notify(plat::mmc::NotifyType event, plat::mmc::LParam arg, plat::mmc::LParam param,
                 plat::mmc::IComponentData* componentData, plat::mmc::IComponent* component,
                 plat::mmc::DataObjectType type) override;
  HRESULT GetScopePaneInfo(plat::mmc::ScopeDataItem* scopeItem) override;
  HRESULT GetResultViewType(char16_t** viewType, std::int32_t* viewOptions) override;
  HRESULT GetResultPaneInfo(plat::mmc::ResultDataItem* resultItem) override;
  HRESULT CreatePropertyPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t notifyHandle,
                              plat::com::IUnknown* owner, plat::mmc::DataObjectType type) override;
  HRESULT QueryPagesFor(plat::mmc::DataObjectType type) override;
  // 16: "Connect to Domain..."
  virtual HRESULT OnConnectToDomain(bool& handled, plat::com::IUnknown* owner);

  // Taskpad.
  HRESULT TaskNotify(plat::mmc::IConsole* console, plat::mmc::Variant* arg, plat::mmc::Variant* param) override;
  HRESULT EnumTasks(const char16_t* group, plat::mmc::IEnumTASK** tasks) override;

  // The console file record.
  HRESULT Load(plat::mmc::IStream* stream);
  HRESULT Save(plat::mmc::IStream* stream);

  // The title, or "VEVuzad" before a domain is chosen.
  std::u16string ClipboardDisplayName() const;

  const std::u16string& flat_name() const { return flat_name_; }
  const std::u16string& domain_name() const { return domain_name_; }
  const std::u16string& controller_name() const { return controller_name_; }
  std::uint32_t locator_flags() const { return locator_flags_; }
  bool domain_chosen() const { return domain_chosen_ != 0; }
  CDomainNode* domain_node() const { return domain_node_.get(); }

 private:
  bool Connected() const { return !controller_name_.empty(); }
  std::u16string Title() const;
  // The display name follows the fields, which the Choose Domain page writes.
  void SyncDisplayName();
  // Runs the Choose Domain page as a one-page wizard; 1 when it finished.
  int RunChooseDomainWizard(plat::ui::Hwnd parent);
  // Puts a fresh domain node below the root item (deleting what was there when asked) and
  // shows the title on the root item.
  HRESULT BuildTree(plat::mmc::IConsoleNameSpace* name_space, bool delete_children);

  // Own fields.
  std::u16string flat_name_;
  std::u16string domain_name_;
  std::u16string controller_name_;
  std::uint32_t locator_flags_;
  std::uint8_t domain_chosen_ = 1;

  std::unique_ptr<CDomainNode> domain_node_;
  // The domain node of the previous tree: a rebuild may run inside one of its own calls, so it
  // is kept until the next rebuild.
  std::unique_ptr<CDomainNode> retired_domain_node_;

  static const std::array<SnapInCommand<CVEVuzadNode>, 1> kCommands;
};
