/*
 * Implements the Settings node below a GPO link. The node holds the GPO's directory path and a
 * controller name, answers console notifications, and maps two menu command IDs to handlers
 * through kCommands. The Delegate handler opens a modal dialog that gets the path and the narrowed
 * controller name, so set_controller_name must be called before that command runs for the dialog
 * to receive a name.
 */
#include "nodes/settings_node.h"

#include "directory/ads_access.h"
#include "nodes/delegate_adm_dlg.h"
#include "nodes/not_available.h"
#include "platform/ui/dialog_items.h"
#include "snapin/framework/node_events.h"

using namespace plat;
using namespace plat::mmc;

const std::array<SnapInCommand<CSettingsNode>, 2> CSettingsNode::kCommands{
    {{ID_LAUNCH_GP_SNAPIN, &CSettingsNode::LaunchGroupPolicyEditor},
     {ID_DELEGATE_ADM_FILES, &CSettingsNode::DelegateAdmFiles}}};

CSettingsNode::CSettingsNode(std::string gpo_path)
    : CSnapInItemImpl(IMAGE_SETTINGS, IMAGE_SETTINGS, IMAGE_SETTINGS), gpo_path_(std::move(gpo_path)) {
  display_name_ = u"Settings";
  // The report is its result view: the scope tree shows no children below it.
  scope_item_.mask |= SDI_CHILDREN;
  scope_item_.cChildren = 0;
}

HRESULT CSettingsNode::Notify(NotifyType event, LParam arg, LParam, IComponentData*, IComponent*,
                              DataObjectType) {
  switch (event) {
    case MMCN_ADD_IMAGES: return OnAddImages(arg);
    // A double click answers S_FALSE, while expand, select and show are accepted with S_OK. Any
    // other event is E_NOTIMPL.
    case MMCN_DBLCLICK: return S_FALSE;
    case MMCN_EXPAND:
    case MMCN_SELECT:
    case MMCN_SHOW: return S_OK;
    default: return E_NOTIMPL;
  }
}

HRESULT CSettingsNode::LaunchGroupPolicyEditor(bool&, com::IUnknown*) {
  ShowNotAvailable(u"Launch GP Snap-in");
  return S_OK;
}

HRESULT CSettingsNode::DelegateAdmFiles(bool&, com::IUnknown*) {
  CDelegateADMDlg dialog(gpo_path_, Narrow(controller_name_));
  dialog.DoModal(ui::ActiveWindow());
  return S_OK;
}
