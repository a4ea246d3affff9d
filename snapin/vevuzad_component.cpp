/*
 * Passes each call of a console view to the node it concerns. The data object (through
 * GetNodeFromDataObject) or the cookie (through CSnapInItem::FromCookie) names a CSnapInItem, and
 * that node's method of the same name gets the call with this component as owner and the data
 * object's type. Initialize has to run first, since it keeps the console and header that the owner
 * queries, the taskpad and Destroy rely on. SetControlbar keeps the control bar that
 * ControlbarNotify passes to every node. Taskpad calls reach a node only when it is a
 * CTaskpadItem.
 */
#include "snapin/vevuzad_component.h"

#include "platform/com/task_memory.h"
#include "resources/guids.h"
#include "snapin/framework/snapin_data_object.h"
#include "snapin/framework/taskpad_item.h"
#include "snapin/snapin_texts.h"
#include "snapin/vevuzad.h"
#include "snapin/vevuzad_node.h"

using namespace plat;
using namespace plat::mmc;

// The taskpad title is cut to its first 255 characters once, here, so GetTitle never hands out
// more.
CVEVuzadComponent::CVEVuzadComponent(CVEVuzad* snapin)
    : snapin_(snapin), taskpad_title_(std::u16string(kTaskpadTitle).substr(0, 255)) {}

HRESULT CVEVuzadComponent::Initialize(IConsole* console) {
  if (!console) return E_POINTER;
  console_ = com::ComPtr<IConsole>(console);
  // The header belongs to the view's result pane.
  if (FAILED(console->QueryInterface(IHeaderCtrl::kIid, header_.PutVoid())) || !header_) {
    com::ComPtr<com::IUnknown> view;
    if (SUCCEEDED(console->QueryResultView(view.Put())) && view)
      view->QueryInterface(IHeaderCtrl::kIid, header_.PutVoid());
  }
  return console->SetHeader(header_.Get());
}

HRESULT CVEVuzadComponent::Notify(IDataObject* object, NotifyType event, LParam arg, LParam param) {
  if (!object) return E_NOTIMPL;
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  if (FAILED(hr)) return hr;
  return node->Notify(event, arg, param, nullptr, this, type);
}

// The header is detached from the console before the console pointer is released, since afterwards
// there is no console to call.
HRESULT CVEVuzadComponent::Destroy(MmcCookie) {
  controlbar_.Reset();
  if (console_) console_->SetHeader(nullptr);
  header_.Reset();
  console_.Reset();
  return S_OK;
}

HRESULT CVEVuzadComponent::QueryDataObject(MmcCookie cookie, DataObjectType type, IDataObject** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Cookie zero and the multi-select cookie name no single node, so neither gets a data object.
  if (cookie == 0 || cookie == kMultiSelectCookie) return E_UNEXPECTED;
  CSnapInItem* node = CSnapInItem::FromCookie(cookie, nullptr);
  return node ? node->GetDataObject(object, type) : E_UNEXPECTED;
}

HRESULT CVEVuzadComponent::GetResultViewType(MmcCookie cookie, char16_t** view, std::int32_t* options) {
  // Unlike QueryDataObject and GetDisplayInfo, this lookup lets cookie 0 through and hands
  // FromCookie the root node as its second argument.
  CSnapInItem* node = CSnapInItem::FromCookie(cookie, &snapin_->root());
  return node ? node->GetResultViewType(view, options) : E_UNEXPECTED;
}

HRESULT CVEVuzadComponent::GetDisplayInfo(ResultDataItem* item) {
  if (!item) return E_POINTER;
  if (item->lParam == 0) return E_UNEXPECTED;
  CSnapInItem* node = CSnapInItem::FromCookie(item->lParam, nullptr);
  return node ? node->GetResultPaneInfo(item) : E_UNEXPECTED;
}

HRESULT CVEVuzadComponent::CreatePropertyPages(IPropertySheetCallback* provider, std::intptr_t handle,
                                               IDataObject* object) {
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  if (FAILED(hr)) return hr;
  return node->CreatePropertyPages(provider, handle, static_cast<IComponent*>(this), type);
}

HRESULT CVEVuzadComponent::QueryPagesFor(IDataObject* object) {
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  return FAILED(hr) ? hr : node->QueryPagesFor(type);
}

HRESULT CVEVuzadComponent::AddMenuItems(IDataObject* object, IContextMenuCallback* callback,
                                        std::int32_t* insertion_allowed) {
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  return FAILED(hr) ? hr : node->AddMenuItems(callback, insertion_allowed, type);
}

HRESULT CVEVuzadComponent::Command(std::int32_t command, IDataObject* object) {
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  return FAILED(hr) ? hr : node->Command(command, static_cast<IComponent*>(this), type);
}

HRESULT CVEVuzadComponent::SetControlbar(IControlbar* controlbar) {
  controlbar_ = com::ComPtr<IControlbar>(controlbar);
  return S_OK;
}

HRESULT CVEVuzadComponent::ControlbarNotify(NotifyType event, LParam arg, LParam param) {
  // Selections carry the data object in param, button clicks in arg.
  const LParam carried = event == MMCN_SELECT ? param : event == MMCN_BTN_CLICK ? arg : 0;
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(reinterpret_cast<IDataObject*>(carried), &node, &type);
  if (FAILED(hr)) return hr;
  return node->ControlbarNotify(controlbar_.Get(), this, event, arg, param, type);
}

HRESULT CVEVuzadComponent::TaskNotify(IDataObject* object, Variant* arg, Variant* param) {
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  if (FAILED(hr)) return hr;
  // A node that is not a taskpad takes the click silently with S_OK, while EnumTasks below reports
  // E_NOTIMPL for the same case.
  auto* taskpad = dynamic_cast<CTaskpadItem*>(node);
  return taskpad ? taskpad->TaskNotify(console_.Get(), arg, param) : S_OK;
}

HRESULT CVEVuzadComponent::EnumTasks(IDataObject* object, const char16_t* group, IEnumTASK** tasks) {
  if (!tasks) return E_POINTER;
  *tasks = nullptr;
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  if (FAILED(hr)) return hr;
  auto* taskpad = dynamic_cast<CTaskpadItem*>(node);
  return taskpad ? taskpad->EnumTasks(group, tasks) : E_NOTIMPL;
}

// The group is ignored, so every group gets the same title, copied into task memory.
HRESULT CVEVuzadComponent::GetTitle(const char16_t*, char16_t** title) {
  if (!title) return E_POINTER;
  *title = com::TaskMemString(taskpad_title_);
  return *title ? S_OK : E_OUTOFMEMORY;
}

HRESULT CVEVuzadComponent::GetClassID(Guid* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_VEVuzad;
  return S_OK;
}

// Zero, since Load and Save of a view read and write nothing.
HRESULT CVEVuzadComponent::GetSizeMax(std::uint64_t* size) {
  if (!size) return E_POINTER;
  *size = 0;
  return S_OK;
}

HRESULT CVEVuzadComponent::GetOwnerConsole(IConsole** console) {
  if (!console) return E_POINTER;
  *console = nullptr;
  return console_ ? console_.CopyTo(console) : E_FAIL;
}

HRESULT CVEVuzadComponent::GetOwnerHeader(IHeaderCtrl** header) {
  if (!header) return E_POINTER;
  *header = nullptr;
  return header_ ? header_.CopyTo(header) : E_FAIL;
}

// Without a snap-in object there is no root to rebuild, so the answer is E_FAIL.
HRESULT CVEVuzadComponent::RebuildTree() { return snapin_ ? snapin_->RebuildTree() : E_FAIL; }
