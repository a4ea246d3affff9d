#include "nodes/members_node.h"

#include "nodes/not_available.h"
#include "snapin/framework/node_events.h"
#include "snapin/framework/snapin_owner.h"

using namespace plat;
using namespace plat::mmc;

const std::array<SnapInCommand<CMembersNode>, 1> CMembersNode::kCommands{
    {{ID_ADJUST_FILTERS, &CMembersNode::OnAdjustFilters}}};

CMembersNode::CMembersNode(std::string gpo_path, std::string container_path)
    : CSnapInItemImpl(IMAGE_FILTERS, IMAGE_FILTERS, IMAGE_FILTERS),
      gpo_path_(std::move(gpo_path)),
      container_path_(std::move(container_path)) {
  display_name_ = u"Filters";
  // Its entries are result items: the scope tree shows no children below it.
  scope_item_.mask |= SDI_CHILDREN;
  scope_item_.cChildren = 0;
}

HRESULT CMembersNode::Notify(NotifyType event, LParam arg, LParam param, IComponentData* componentData,
                             IComponent* component, DataObjectType) {
  com::ComPtr<IConsole> console;
  ConsoleForNotify(componentData, component, &console);
  switch (event) {
    case MMCN_ADD_IMAGES: return OnAddImages(arg);
    case MMCN_SHOW: return OnShow(console.Get());
    case MMCN_EXPAND:
      if (arg) set_scope_handle(static_cast<HScopeItem>(param));
      return S_OK;
    default: return E_NOTIMPL;
  }
}

HRESULT CMembersNode::OnAdjustFilters(bool&, com::IUnknown*) {
  ShowNotAvailable(u"Adjust Filters");
  return S_OK;
}
