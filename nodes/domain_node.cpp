/*
 * Implements the domain scope node. The constructor builds the LDAP path from the controller name,
 * loads the GPO catalog through that controller, and hands both the path and the catalog to the
 * children helper, which lists the link and OU nodes. Console events and property pages go to the
 * container functions shared with OU nodes. Menu commands (through kCommands) and taskpad tasks
 * (through TaskNotify) end in the same Run helpers. RebuildAfterRestore reloads the catalog every
 * time, but lists the children again only once an expansion has recorded the scope handle.
 */
#include "nodes/domain_node.h"

#include "directory/ads_access.h"
#include "nodes/gpo_search_dlg.h"
#include "nodes/not_available.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/folder_browser.h"

using namespace plat;
using namespace plat::mmc;

// Each menu command ID is paired with its handler, and CommandMap hands this table out. The
// array's declared size must match the number of entries, here five.
const std::array<SnapInCommand<CDomainNode>, 5> CDomainNode::kCommands{{
    {ID_NEW_GROUP_POLICY, &CDomainNode::OnNewGroupPolicy},
    {ID_LINK_GROUP_POLICY, &CDomainNode::OnLinkGroupPolicy},
    {ID_BACKUP_GROUP_POLICY, &CDomainNode::OnBackupGroupPolicy},
    {ID_RESTORE_GROUP_POLICY, &CDomainNode::OnRestoreGroupPolicy},
    {ID_SEARCH_GROUP_POLICY, &CDomainNode::OnSearchGroupPolicy},
}};

namespace {

// These are the taskpad rows in display order. Each row's command number is one that TaskNotify
// switches on, so a row and its case there must change together.
constexpr TaskRow kDomainTasks[] = {
    {TaskRow::kImage, IDR_TASK_SEARCH_IMAGE, IDR_TASK_SEARCH_IMAGE, nullptr, "Search",
     "Search for Group Policies in this Domain", TaskRow::kCommand, CDomainNode::kSearchTask, nullptr},
    {TaskRow::kImage, IDR_TASK_BACKUP_IMAGE, IDR_TASK_BACKUP_IMAGE, nullptr, "Backup",
     "Backup a Group Policy in this Domain", TaskRow::kCommand, CDomainNode::kBackupTask, nullptr},
    {TaskRow::kImage, IDR_TASK_RESTORE_IMAGE, IDR_TASK_RESTORE_IMAGE, nullptr, "Restore",
     "Restore a previously backed up Group Policy", TaskRow::kCommand, CDomainNode::kRestoreTask, nullptr},
};

constexpr const char* kBackupFolderPrompt = "Select GPO Backup Directory:";

}  // namespace

CDomainNode::CDomainNode(std::u16string domain_name, std::u16string controller_name)
    : CSnapInItemImpl(IMAGE_DOMAIN, IMAGE_DOMAIN, IMAGE_OU),
      ads_path_(u"LDAP://" + controller_name),
      domain_name_(std::move(domain_name)),
      controller_name_(std::move(controller_name)),
      children_(Narrow(ads_path_), catalog_) {
  display_name_ = domain_name_;
  // The catalog is filled after children_ already holds a reference to it. The children only read
  // it when they expand.
  catalog_.Load(Narrow(controller_name_));
}

CDomainNode::~CDomainNode() = default;

HRESULT CDomainNode::Notify(NotifyType event, LParam arg, LParam param, IComponentData* componentData,
                            IComponent* component, DataObjectType) {
  return NotifyContainerNode(*this, children_, event, arg, param, componentData, component);
}

HRESULT CDomainNode::GetResultViewType(char16_t** view, std::int32_t* options) {
  if (!view || !options) return E_POINTER;
  *options = MMC_VIEW_OPTIONS_NONE;
  // The options are set before the view address, so they hold even when that call fails.
  return TaskpadViewAddress(static_cast<CSnapInItem*>(this), view);
}

HRESULT CDomainNode::QueryPagesFor(DataObjectType type) { return ContainerQueryPagesFor(type); }

HRESULT CDomainNode::CreatePropertyPages(IPropertySheetCallback* provider, std::intptr_t notifyHandle,
                                         com::IUnknown*, DataObjectType type) {
  // The pages target the domain root through ads_path_, narrowed to the byte string the page
  // helper takes.
  return ContainerPropertyPages(provider, notifyHandle, Narrow(ads_path_), type);
}

HRESULT CDomainNode::OnNewGroupPolicy(bool&, com::IUnknown* owner) {
  // scope_handle() is null until the first MMCN_EXPAND records it. The helper then creates the GPO
  // but inserts no node, leaving the listing to the expansion.
  return children_.NewGroupPolicy(owner, scope_handle());
}

HRESULT CDomainNode::OnLinkGroupPolicy(bool&, com::IUnknown* owner) {
  return children_.LinkGroupPolicy(owner, scope_handle());
}

HRESULT CDomainNode::OnBackupGroupPolicy(bool&, com::IUnknown*) { return RunBackup(); }

HRESULT CDomainNode::OnRestoreGroupPolicy(bool&, com::IUnknown*) { return RunRestore(); }

HRESULT CDomainNode::OnSearchGroupPolicy(bool&, com::IUnknown*) { return RunSearch(); }

HRESULT CDomainNode::RunSearch() {
  CGPOSearchDlg search(Narrow(controller_name_));
  // The dialog's result is ignored. Search changes nothing on this node, so it reports S_OK.
  search.DoModal(ui::ActiveWindow());
  return S_OK;
}

HRESULT CDomainNode::RunBackup() {
  ShowNotAvailable(u"Backup Group Policy");
  return S_OK;
}

HRESULT CDomainNode::RunRestore() {
  // The folder is asked for once per node, and later Restores reuse backup_folder_. Cancelling the
  // browser leaves it empty, so the next Restore asks again.
  if (backup_folder_.empty()) {
    ui::FolderBrowserOptions options;
    options.title = kBackupFolderPrompt;
    options.flags = ui::browse_flags::kReturnOnlyFsDirs | ui::browse_flags::kIncludeFiles;
    const auto chosen = ui::BrowseForFolder(ui::ActiveWindow(), options);
    if (!chosen) return S_OK;
    backup_folder_ = chosen->string();
  }
  ShowNotAvailable(u"Restore Group Policy");
  return S_OK;
}

HRESULT CDomainNode::TaskNotify(IConsole*, Variant* arg, Variant*) {
  if (!arg) return E_POINTER;
  // lVal carries a row's command number from kDomainTasks. Menu IDs such as ID_SEARCH_GROUP_POLICY
  // fall to the default and give E_FAIL.
  switch (arg->lVal) {
    case kSearchTask: return RunSearch();
    case kBackupTask: return RunBackup();
    case kRestoreTask: return RunRestore();
    default: return E_FAIL;
  }
}

HRESULT CDomainNode::EnumTasks(const char16_t*, IEnumTASK** tasks) { return EnumerateTaskRows(kDomainTasks, tasks); }

HRESULT CDomainNode::RebuildAfterRestore(IConsole* console) {
  com::ComPtr<IConsoleNameSpace2> name_space;
  com::ComPtr<IConsole2> console2;
  // Both interfaces must be obtainable, although only the namespace is used below. A null console
  // or either failed query gives E_FAIL before the catalog is touched.
  if (!console || FAILED(console->QueryInterface(IConsoleNameSpace2::kIid, name_space.PutVoid())) || !name_space ||
      FAILED(console->QueryInterface(IConsole2::kIid, console2.PutVoid())) || !console2)
    return E_FAIL;
  // The catalog is reloaded even before the first expansion, so that expansion sees the restored
  // GPOs.
  catalog_.Load(Narrow(controller_name_));
  // Without an expansion there are no console children to replace, and the handle would still be
  // null.
  if (!children_.expanded() || !scope_handle()) return S_OK;
  return children_.Rebuild(name_space.Get(), scope_handle());
}
