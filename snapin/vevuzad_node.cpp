/*
 * Keeps the root's choice of domain in four fields that the Choose Domain page writes through
 * pointers, and builds the console tree from them. Notify records the root's scope handle on
 * expansion, and BuildTree needs that handle. Before the first expansion, a connect or a refresh
 * only changes the fields, and the next expansion builds the tree. The root's title comes from the
 * controller and domain names and is recomputed whenever the console asks for display info. Load
 * and Save keep the flat, controller and domain names as three counted strings.
 */
#include "snapin/vevuzad_node.h"

#include "directory/ads_access.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/message_box.h"
#include "platform/ui/property_sheet.h"
#include "snapin/domain_connection.h"
#include "nodes/container_pages.h"
#include "nodes/domain_node.h"
#include "snapin/framework/node_events.h"
#include "snapin/framework/snapin_owner.h"
#include "snapin/root_record.h"
#include "snapin/root_tasks.h"
#include "snapin/root_title.h"
#include "snapin/snapin_texts.h"
#include "snapin/vevuzad_page.h"

using namespace plat;
using namespace plat::mmc;

const std::array<SnapInCommand<CVEVuzadNode>, 1> CVEVuzadNode::kCommands{
    {{ID_CONNECT_TO_DOMAIN, &CVEVuzadNode::OnConnectToDomain}}};

namespace {

void Tell(const char* text) { ui::MessageBox(ui::ActiveWindow(), text, kRootCaption); }

}  // namespace

// Starts with the domain counted as chosen (the field's default) and the locator flags asking for
// the primary controller. Load or the wizard settles the rest.
CVEVuzadNode::CVEVuzadNode() : CSnapInItemImpl(IMAGE_ROOT, IMAGE_ROOT, IMAGE_ROOT), locator_flags_(kLocatePrimaryController) {}

CVEVuzadNode::~CVEVuzadNode() = default;

std::u16string CVEVuzadNode::Title() const { return RootTitle(controller_name_, domain_name_); }

std::u16string CVEVuzadNode::ClipboardDisplayName() const { return Connected() ? Title() : kRootClipboardName; }

void CVEVuzadNode::SyncDisplayName() { display_name_ = Connected() ? Title() : std::u16string(); }

HRESULT CVEVuzadNode::GetScopePaneInfo(ScopeDataItem* item) {
  SyncDisplayName();
  return CSnapInItemImpl::GetScopePaneInfo(item);
}

HRESULT CVEVuzadNode::GetResultPaneInfo(ResultDataItem* item) {
  SyncDisplayName();
  return CSnapInItemImpl::GetResultPaneInfo(item);
}

// Fails with E_UNEXPECTED before the first expansion, when there is no scope handle to build
// under.
HRESULT CVEVuzadNode::BuildTree(IConsoleNameSpace* name_space, bool delete_children) {
  const HScopeItem root = scope_handle();
  if (!name_space || !root) return E_UNEXPECTED;
  if (delete_children) name_space->DeleteItem(root, false);
  if (Connected()) {
    std::u16string title = Title();
    ScopeDataItem item;
    item.mask = SDI_STR;
    // The title lives in a local so the pointer stays valid through SetItem.
    item.displayname = title.data();
    item.ID = root;
    name_space->SetItem(&item);
  }
  if (!domain_chosen_) return S_OK;
  // The node retired by the previous rebuild is destroyed here. For builds giving A, then B, then
  // C, A is freed on the third build while B waits for the next one.
  retired_domain_node_ = std::move(domain_node_);
  domain_node_ = std::make_unique<CDomainNode>(domain_name_, controller_name_);
  return domain_node_->InsertScopeItem(name_space, root);
}

HRESULT CVEVuzadNode::Notify(NotifyType event, LParam arg, LParam param, IComponentData* componentData,
                             IComponent* component, DataObjectType) {
  com::ComPtr<IConsole> console;
  ConsoleForNotify(componentData, component, &console);
  switch (event) {
    case MMCN_ADD_IMAGES: return OnAddImages(arg);
    case MMCN_EXPAND: {
      // A zero arg means the item is collapsing, which needs no work.
      if (!arg) return S_OK;
      // The handle is stored even when no domain is chosen, so a later connect can build under it.
      set_scope_handle(static_cast<HScopeItem>(param));
      if (!domain_chosen_) return S_OK;
      com::ComPtr<IConsoleNameSpace2> name_space;
      if (!console || FAILED(console.As(&name_space))) return E_FAIL;
      return BuildTree(name_space.Get(), false);
    }
    case MMCN_REFRESH: {
      com::ComPtr<IConsoleNameSpace2> name_space;
      com::ComPtr<IConsole2> console2;
      if (!console || FAILED(console.As(&name_space)) || FAILED(console.As(&console2))) return E_FAIL;
      if (!scope_handle()) return S_OK;  // never expanded: its expansion builds the tree
      BuildTree(name_space.Get(), true);
      return S_OK;
    }
    case MMCN_SELECT: return OnSelect(console.Get(), true);
    case MMCN_SHOW: return S_OK;
    default: return E_NOTIMPL;
  }
}

HRESULT CVEVuzadNode::GetResultViewType(char16_t** view, std::int32_t* options) {
  if (!view || !options) return E_POINTER;
  *options = MMC_VIEW_OPTIONS_NONE;
  return TaskpadViewAddress(static_cast<CSnapInItem*>(this), view);
}

HRESULT CVEVuzadNode::TaskNotify(IConsole*, Variant*, Variant*) { return S_OK; }

HRESULT CVEVuzadNode::EnumTasks(const char16_t*, IEnumTASK** tasks) { return EnumerateTaskRows(RootTasks(), tasks); }

HRESULT CVEVuzadNode::QueryPagesFor(DataObjectType type) {
  return type == CCT_SCOPE || type == CCT_RESULT || type == CCT_SNAPIN_MANAGER ? S_OK : S_FALSE;
}

HRESULT CVEVuzadNode::CreatePropertyPages(IPropertySheetCallback* provider, std::intptr_t notifyHandle, com::IUnknown*,
                                          DataObjectType type) {
  if (!provider) return E_POINTER;
  switch (type) {
    case CCT_SCOPE:
    case CCT_RESULT: {
      const std::string domain_path = "LDAP://" + Narrow(controller_name_);
      AdsObject domain;
      if (FAILED(AdsBind(domain_path, &domain))) {
        Tell(kCannotDisplayProperties);
        return E_UNEXPECTED;
      }
      return AddObjectPage(provider, notifyHandle, domain_path);
    }
    case CCT_SNAPIN_MANAGER: {
      if (FAILED(CheckRootDse())) {
        Tell(kNoDomainInformation);
        return E_FAIL;
      }
      auto page = std::make_unique<CVEVuzadPage>(&flat_name_, &domain_name_, &controller_name_, &locator_flags_);
      const HRESULT hr = provider->AddPage(page.get());
      if (SUCCEEDED(hr)) page.release();  // the sheet owns it now
      return hr;
    }
    default: return E_UNEXPECTED;
  }
}

int CVEVuzadNode::RunChooseDomainWizard(ui::Hwnd parent) {
  ui::PropertySheet sheet(kChooseDomainCaption, ui::sheet_flags::kWizard | ui::sheet_flags::kWizardHasFinish);
  sheet.AddPage(std::make_unique<CVEVuzadPage>(&flat_name_, &domain_name_, &controller_name_, &locator_flags_));
  const int result = sheet.DoModal(parent);
  // A cancel leaves domain_chosen_ as it was; only a finish sets it.
  if (result == 1) domain_chosen_ = 1;
  return result;
}

HRESULT CVEVuzadNode::OnConnectToDomain(bool&, com::IUnknown* owner) {
  com::ComPtr<IConsole> console;
  ui::Hwnd main_window = ui::kNoWindow;
  // Without a console, the wizard has no parent window, and after it finishes the tree is left for
  // the next expansion.
  if (SUCCEEDED(ConsoleOfOwner(owner, &console))) console->GetMainWindow(&main_window);
  if (RunChooseDomainWizard(main_window) != 1) return E_FAIL;
  com::ComPtr<IConsoleNameSpace2> name_space;
  if (!console || FAILED(console.As(&name_space)) || !scope_handle()) return S_OK;  // the next expand builds it
  BuildTree(name_space.Get(), true);
  return S_OK;
}

HRESULT CVEVuzadNode::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  // Every failing path clears domain_chosen_, including a failed wizard for a new record.
  auto failed = [this](HRESULT hr) {
    domain_chosen_ = 0;
    return hr;
  };
  std::uint32_t count = 0;
  HRESULT hr = ReadRecordCount(stream, &count);
  if (FAILED(hr)) return failed(hr);
  // A zero first count marks a record that never held a domain, so the administrator is asked now.
  // A Save with an empty flat name writes such a record.
  if (count == 0) {
    if (FAILED(CheckRootDse())) {
      Tell(kNoDomainInformation);
      return failed(E_FAIL);
    }
    return RunChooseDomainWizard(ui::kNoWindow) == 1 ? S_OK : failed(E_FAIL);
  }
  // Everything is read before anything changes: a damaged record leaves the fields as they were.
  std::u16string flat = flat_name_, controller = controller_name_, domain = domain_name_;
  hr = ReadRecordChars(stream, count, &flat);
  if (SUCCEEDED(hr)) hr = ReadRecordCount(stream, &count);
  // Zero counts for the controller and domain keep their current values. Loading WEST with two
  // empty strings after CORP, DC1, corp.example leaves DC1 and corp.example in place.
  if (SUCCEEDED(hr) && count) hr = ReadRecordChars(stream, count, &controller);
  if (SUCCEEDED(hr)) hr = ReadRecordCount(stream, &count);
  if (SUCCEEDED(hr) && count) hr = ReadRecordChars(stream, count, &domain);
  if (FAILED(hr)) return failed(hr);
  flat_name_ = std::move(flat);
  controller_name_ = std::move(controller);
  domain_name_ = std::move(domain);
  domain_chosen_ = 1;
  return S_OK;
}

HRESULT CVEVuzadNode::Save(IStream* stream) {
  if (!stream) return E_POINTER;
  // All three lengths are checked before anything is written, so an oversized name leaves the
  // stream untouched. A failed write, though, can leave earlier strings written.
  for (const std::u16string* text : {&flat_name_, &controller_name_, &domain_name_}) {
    if (text->size() > kMaxRecordString) return E_INVALIDARG;
  }
  HRESULT hr = WriteRecordString(stream, flat_name_);
  if (SUCCEEDED(hr)) hr = WriteRecordString(stream, controller_name_);
  if (SUCCEEDED(hr)) hr = WriteRecordString(stream, domain_name_);
  return hr;
}
