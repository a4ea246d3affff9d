#include "nodes/domain_node.h"

#include "directory/ads_access.h"
#include "snapin/framework/node_events.h"
#include "snapin/framework/snapin_owner.h"

using namespace plat;
using namespace plat::mmc;

namespace {

constexpr TaskRow kDomainTasks[] = {
    {TaskRow::kImage, IDR_TASK_SEARCH_IMAGE, IDR_TASK_SEARCH_IMAGE, nullptr, "Search",
     "Search for Group Policies in this Domain", TaskRow::kCommand, CDomainNode::kSearchTask, nullptr},
    {TaskRow::kImage, IDR_TASK_BACKUP_IMAGE, IDR_TASK_BACKUP_IMAGE, nullptr, "Backup",
     "Backup a Group Policy in this Domain", TaskRow::kCommand, CDomainNode::kBackupTask, nullptr},
    {TaskRow::kImage, IDR_TASK_RESTORE_IMAGE, IDR_TASK_RESTORE_IMAGE, nullptr, "Restore",
     "Restore a previously backed up Group Policy", TaskRow::kCommand, CDomainNode::kRestoreTask, nullptr},
};

}  // namespace

CDomainNode::CDomainNode(std::u16string domain_name, std::u16string controller_name)
    : CSnapInItemImpl(IMAGE_DOMAIN, IMAGE_DOMAIN, IMAGE_OU),
      ads_path_(u"LDAP://" + controller_name),
      domain_name_(std::move(domain_name)),
      controller_name_(std::move(controller_name)) {
  display_name_ = domain_name_;
  catalog_.Load(Narrow(controller_name_));
}

HRESULT CDomainNode::Notify(NotifyType event, LParam arg, LParam param, IComponentData* componentData,
                            IComponent* component, DataObjectType) {
  com::ComPtr<IConsole> console;
  ConsoleForNotify(componentData, component, &console);
  switch (event) {
    case MMCN_ADD_IMAGES: return OnAddImages(arg);
    case MMCN_SHOW: return OnShow(console.Get());
    case MMCN_SELECT: return OnSelect(console.Get(), false);
    case MMCN_DBLCLICK: return S_FALSE;
    case MMCN_EXPAND:
      if (arg) set_scope_handle(static_cast<HScopeItem>(param));
      return S_OK;
    default: return E_NOTIMPL;
  }
}

HRESULT CDomainNode::GetResultViewType(char16_t** view, std::int32_t* options) {
  if (!view || !options) return E_POINTER;
  *options = MMC_VIEW_OPTIONS_NONE;
  return TaskpadViewAddress(static_cast<CSnapInItem*>(this), view);
}

HRESULT CDomainNode::TaskNotify(IConsole*, Variant* arg, Variant*) {
  if (!arg) return E_POINTER;
  switch (arg->lVal) {
    case kSearchTask:
    case kBackupTask:
    case kRestoreTask: return E_NOTIMPL;  // the dialogs come with their nodes
    default: return E_FAIL;
  }
}

HRESULT CDomainNode::EnumTasks(const char16_t*, IEnumTASK** tasks) { return EnumerateTaskRows(kDomainTasks, tasks); }
