#pragma once
// One link of a GPO to the domain or an OU: a child of the node whose gPLink holds the link.
// It shows the GPO's display name, holds the GPO's Filters and Settings children, offers the
// Group Policy object's own property pages, and takes another link node dropped on it.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "resources/resource.h"
#include "snapin/framework/snapin_item_impl.h"

class CMembersNode;
class CSettingsNode;

class CPolicyNode : public CSnapInItemImpl<CPolicyNode> {
 public:
  static constexpr std::uint32_t kMenuId = IDR_MENU_GPO_LINK;
  static constexpr plat::Guid kNodeType = NODETYPE_PolicyNode;
  static constexpr const char16_t* kClipboardName = u"Policy";
  static std::span<const SnapInCommand<CPolicyNode>> CommandMap() { return kCommands; }

  // Binds the GPO and takes its display name (empty when it cannot be read); creates the
  // Group Policy object its property pages come from.
  explicit CPolicyNode(std::string gpo_path);
  ~CPolicyNode() override;

  HRESULT Notify(plat::mmc::NotifyType event, plat::mmc::LParam arg, plat::mmc::LParam param,
                 plat::mmc::IComponentData* componentData, plat::mmc::IComponent* component,
                 plat::mmc::DataObjectType type) override;
  HRESULT QueryPagesFor(plat::mmc::DataObjectType type) override;
  // The GPO's own pages, from the Group Policy object.
  HRESULT CreatePropertyPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t notifyHandle,
                              plat::com::IUnknown* owner, plat::mmc::DataObjectType type) override;

  // 16: another GPO link node dropped on this one: its Machine and User folders replace this
  // GPO's, and this GPO's version goes up.
  virtual HRESULT Paste(plat::mmc::IDataObject* dropped);
  // 17: "Merge"
  virtual HRESULT OnMerge(bool& handled, plat::com::IUnknown* owner);
  // 18: "Import..."
  virtual HRESULT OnImport(bool& handled, plat::com::IUnknown* owner);
  // 19: "Delete...": removes the link, or every link of the GPO and the GPO itself.
  virtual HRESULT OnDelete(bool& handled, plat::com::IUnknown* owner);

  // Set by the creator after construction.
  void set_container_path(std::string path) { container_path_ = std::move(path); }
  void set_controller_name(std::u16string name) { controller_name_ = std::move(name); }
  void set_usage_counter(std::shared_ptr<std::int32_t> counter) { usage_counter_ = std::move(counter); }

  const std::string& gpo_path() const { return gpo_path_; }
  const std::string& container_path() const { return container_path_; }
  const std::u16string& controller_name() const { return controller_name_; }
  const std::shared_ptr<std::int32_t>& usage_counter() const { return usage_counter_; }
  const std::string& backup_folder() const { return backup_folder_; }
  CMembersNode* filters_node() const { return filters_node_.get(); }
  CSettingsNode* settings_node() const { return settings_node_.get(); }

 private:
  // Inserts Filters (made once) and a new Settings node below this node's item.
  HRESULT InsertChildren(plat::mmc::IConsole* console, plat::mmc::HScopeItem item);
  // Delete's two choices.
  HRESULT RemoveThisLink(plat::mmc::IConsoleNameSpace* name_space);
  HRESULT DeleteGpo(plat::com::IUnknown* owner);

  // Own fields.
  std::string gpo_path_;
  std::string container_path_;
  std::unique_ptr<CMembersNode> filters_node_;
  std::unique_ptr<CSettingsNode> settings_node_;
  // The Settings node of the previous expand: the console may still hold it while it deletes
  // the children, so it is kept until the next expand.
  std::unique_ptr<CSettingsNode> retired_settings_node_;
  std::shared_ptr<std::int32_t> usage_counter_;
  plat::com::ComPtr<plat::gp::IGroupPolicyObject> group_policy_;
  std::u16string controller_name_;
  std::string backup_folder_;

  static const std::array<SnapInCommand<CPolicyNode>, 3> kCommands;
};
