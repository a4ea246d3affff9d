/*
 * Implements the Filters node under a GPO link: it has no scope children and lists the GPO's
 * filter members as result rows built from CUserNode objects. ReadFilter reads the container's
 * candidates and then the GPO's filter among them; ShowFilters uses it to fill the result pane on
 * MMCN_SHOW, and OnAdjustFilters uses it to seed the Adjust Filters dialog. After the dialog
 * closes, the node is selected and its rows are read again, so the pane shows what OK wrote.
 */
#include "nodes/members_node.h"

#include "directory/ads_access.h"
#include "nodes/members_dlg.h"
#include "nodes/user_node.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/message_box.h"
#include "security/filter_members.h"
#include "snapin/framework/node_events.h"
#include "snapin/framework/snapin_owner.h"

using namespace plat;
using namespace plat::mmc;

// The node's only menu command: Adjust Filters runs OnAdjustFilters.
const std::array<SnapInCommand<CMembersNode>, 1> CMembersNode::kCommands{
    {{ID_ADJUST_FILTERS, &CMembersNode::OnAdjustFilters}}};

namespace {

constexpr char16_t kNameColumn[] = u"Name";
constexpr int kNameColumnWidth = 200;

// The candidates of the container and the GPO's filter among them.
Status ReadFilter(const std::string& gpo_path, const std::string& container_path, std::vector<FilterMember>* members,
                  std::vector<FilterMember>* filters) {
  // The filter is read among the candidates, so a read that fails stops before either output is
  // written; on failure both vectors keep what the caller passed.
  auto candidates = ReadFilterCandidates(container_path);
  if (!candidates) return candidates.status();
  auto current = ReadCurrentFilters(gpo_path, *candidates);
  if (!current) return current.status();
  *members = std::move(*candidates);
  *filters = std::move(*current);
  return Ok();
}

}  // namespace

CMembersNode::CMembersNode(std::string gpo_path, std::string container_path)
    : CSnapInItemImpl(IMAGE_FILTERS, IMAGE_FILTERS, IMAGE_FILTERS),
      gpo_path_(std::move(gpo_path)),
      container_path_(std::move(container_path)) {
  display_name_ = u"Filters";
  // Its entries are result items: the scope tree shows no children below it.
  scope_item_.mask |= SDI_CHILDREN;
  scope_item_.cChildren = 0;
}

CMembersNode::~CMembersNode() = default;

HRESULT CMembersNode::Notify(NotifyType event, LParam arg, LParam param, IComponentData* componentData,
                             IComponent* component, DataObjectType) {
  com::ComPtr<IConsole> console;
  ConsoleForNotify(componentData, component, &console);
  switch (event) {
    case MMCN_ADD_IMAGES: return OnAddImages(arg);
    // arg is nonzero when the node is selected; deselection needs no work. The column is inserted
    // on this path only.
    case MMCN_SHOW: return arg ? ShowFilters(console.Get(), true) : S_OK;
    case MMCN_EXPAND:
      // The scope handle is stored on expand so that OnAdjustFilters can select the node later.
      if (arg) set_scope_handle(static_cast<HScopeItem>(param));
      return S_OK;
    default: return E_NOTIMPL;
  }
}

HRESULT CMembersNode::ShowFilters(IConsole* console, bool add_column) {
  if (!console) return E_FAIL;
  com::ComPtr<IResultData> rows;
  HRESULT hr = console->QueryInterface(IResultData::kIid, rows.PutVoid());
  if (FAILED(hr) || !rows) return FAILED(hr) ? hr : E_FAIL;
  if (add_column) {
    com::ComPtr<IHeaderCtrl> header;
    if (SUCCEEDED(console->QueryInterface(IHeaderCtrl::kIid, header.PutVoid())) && header)
      header->InsertColumn(0, kNameColumn, LVCFMT_LEFT, kNameColumnWidth);
  }
  // The console's rows are removed first; the nodes they came from are moved into retired_users_,
  // where they live until the next refresh, and the set retired before them is destroyed here.
  rows->DeleteAllRsltItems();
  retired_users_ = std::move(users_);
  users_.clear();

  std::vector<FilterMember> members, filters;
  const Status read = ReadFilter(gpo_path_, container_path_, &members, &filters);
  // A failed read shows its message in the description bar; filters is then empty, so the pane is
  // left with no rows.
  if (!read.ok()) rows->SetDescBarText(Wide(read.Message()).c_str());
  for (const FilterMember& filter : filters) {
    // The new node is kept in users_ before its item is inserted, so it lives as long as its row
    // is shown.
    users_.push_back(std::make_unique<CUserNode>(Wide(filter.name), filter.state));
    ResultDataItem* item = nullptr;
    users_.back()->GetResultData(&item);
    rows->InsertItem(item);
  }
  return S_OK;
}

HRESULT CMembersNode::OnAdjustFilters(bool&, com::IUnknown* owner) {
  std::vector<FilterMember> members, filters;
  if (const Status read = ReadFilter(gpo_path_, container_path_, &members, &filters); !read.ok()) {
    ui::MessageBox(ui::kNoWindow, read.Message(), "Error", ui::mb::kOk | ui::mb::kIconInformation);
    return S_OK;
  }
  // The dialog gets the controller's name and the two lists read here, so OK compares against the
  // filter as it stood when Adjust Filters was chosen.
  CMembersDlg dialog(gpo_path_, Narrow(controller_name_), std::move(members), std::move(filters));
  dialog.DoModal(ui::ActiveWindow());
  // Shown again as the filter now stands: selecting the node shows it unless it is the one
  // shown already, whose rows are then read afresh here.
  com::ComPtr<IConsole> console;
  if (FAILED(ConsoleOfOwner(owner, &console)) || !console) return S_OK;
  // Selecting the node gives it the focus; a node that was not yet selected is shown by that
  // selection.
  if (scope_handle()) console->SelectScopeItem(scope_handle());
  // The rows are read again whether or not the selection changed; the Name column already exists,
  // so none is added.
  return ShowFilters(console.Get(), false);
}
