/*
 * Implements the snap-in's component-data object. Each console call arrives with a cookie or data
 * object, is resolved to a node under the root this object owns, and is forwarded to that node
 * with this object as context. Initialize must come first to hold the console and add the node
 * images, and Destroy drops the console again. Persistence goes through the root, and each
 * component is created bound to this object.
 */
#include "snapin/vevuzad.h"

#include "platform/base/text.h"
#include "platform/com/task_memory.h"
#include "resources/guids.h"
#include "snapin/framework/module_resources.h"
#include "snapin/framework/node_events.h"
#include "snapin/framework/snapin_data_object.h"
#include "snapin/root_record.h"
#include "snapin/vevuzad_component.h"
#include "snapin/vevuzad_node.h"

using namespace plat;
using namespace plat::mmc;

// The root exists from construction, so cookie lookups and Load work even before Initialize.
CVEVuzad::CVEVuzad() : root_(std::make_unique<CVEVuzadNode>()) {}

CVEVuzad::~CVEVuzad() = default;

HRESULT CVEVuzad::Initialize(com::IUnknown* console) {
  if (!console) return E_POINTER;
  // Any failure to get IConsole is returned unchanged, leaving the object without a console.
  HRESULT hr = console->QueryInterface(IConsole::kIid, console_.PutVoid());
  if (FAILED(hr)) return hr;
  com::ComPtr<IImageList> images;
  // Images are added only when the console supplies a scope image list; a failure to add them
  // becomes E_UNEXPECTED.
  if (SUCCEEDED(console_->QueryScopeImageList(images.Put())) && images) {
    if (FAILED(AddNodeImageStrip(images.Get()))) return E_UNEXPECTED;
  }
  return S_OK;
}

HRESULT CVEVuzad::CreateComponent(IComponent** component) {
  if (!component) return E_POINTER;
  // Each component is created with this object, through which it reaches the snap-in.
  return com::CreateComObject<CVEVuzadComponent>(IComponent::kIid, reinterpret_cast<void**>(component), this);
}

HRESULT CVEVuzad::Notify(IDataObject* object, NotifyType event, LParam arg, LParam param) {
  if (!object) return E_POINTER;
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  // Resolves the node and its data object type; any failure is returned unchanged.
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  if (FAILED(hr)) return hr;
  // The null argument is the component, since this call comes from the scope side.
  return node->Notify(event, arg, param, this, nullptr, type);
}

HRESULT CVEVuzad::Destroy() {
  // After this, GetOwnerConsole answers E_FAIL.
  console_.Reset();
  return S_OK;
}

HRESULT CVEVuzad::QueryDataObject(MmcCookie cookie, DataObjectType type, IDataObject** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Cookie 0 resolves to the root; a cookie that names no node yields null and E_UNEXPECTED.
  CSnapInItem* node = CSnapInItem::FromCookie(cookie, root_.get());
  return node ? node->GetDataObject(object, type) : E_UNEXPECTED;
}

HRESULT CVEVuzad::GetDisplayInfo(ScopeDataItem* item) {
  if (!item) return E_POINTER;
  CSnapInItem* node = CSnapInItem::FromCookie(item->lParam, root_.get());
  return node ? node->GetScopePaneInfo(item) : E_UNEXPECTED;
}

HRESULT CVEVuzad::CreatePropertyPages(IPropertySheetCallback* provider, std::intptr_t handle, IDataObject* object) {
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  if (FAILED(hr)) return hr;
  return node->CreatePropertyPages(provider, handle, static_cast<IComponentData*>(this), type);
}

HRESULT CVEVuzad::QueryPagesFor(IDataObject* object) {
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  return FAILED(hr) ? hr : node->QueryPagesFor(type);
}

HRESULT CVEVuzad::AddMenuItems(IDataObject* object, IContextMenuCallback* callback, std::int32_t* insertion_allowed) {
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  return FAILED(hr) ? hr : node->AddMenuItems(callback, insertion_allowed, type);
}

HRESULT CVEVuzad::Command(std::int32_t command, IDataObject* object) {
  CSnapInItem* node = nullptr;
  DataObjectType type{};
  const HRESULT hr = GetNodeFromDataObject(object, &node, &type);
  return FAILED(hr) ? hr : node->Command(command, static_cast<IComponentData*>(this), type);
}

HRESULT CVEVuzad::GetClassID(Guid* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_VEVuzad;
  return S_OK;
}

HRESULT CVEVuzad::Load(IStream* stream) { return root_->Load(stream); }

HRESULT CVEVuzad::Save(IStream* stream, bool) { return root_->Save(stream); }

// The bound is 3 × (4 + 2 × kMaxRecordString) bytes; for example, a limit of 100 gives 3 × 204 =
// 612.
HRESULT CVEVuzad::GetSizeMax(std::uint64_t* size) {
  if (!size) return E_POINTER;
  *size = 3 * (4 + 2 * kMaxRecordString);
  return S_OK;
}

HRESULT CVEVuzad::GetHelpTopic(char16_t** help_file) {
  if (!help_file) return E_POINTER;
  const std::string module = SnapInModulePath();
  // Either separator ends the folder; with none the folder is empty and the result is just
  // "\NIMBA2000.chm".
  const std::size_t slash = module.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : module.substr(0, slash);
  *help_file = com::TaskMemString(Utf8ToUtf16(folder + "\\NIMBA2000.chm"));
  // A null from TaskMemString is reported as E_OUTOFMEMORY.
  return *help_file ? S_OK : E_OUTOFMEMORY;
}

HRESULT CVEVuzad::GetLinkedTopics(char16_t** help_files) {
  if (!help_files) return E_POINTER;
  *help_files = nullptr;
  return S_FALSE;
}

HRESULT CVEVuzad::GetOwnerConsole(IConsole** console) {
  if (!console) return E_POINTER;
  *console = nullptr;
  if (!console_) return E_FAIL;
  return console_.CopyTo(console);
}

// A refresh sent to the root as a scope notification rebuilds its children; the scenarios expect a
// new domain node each time.
HRESULT CVEVuzad::RebuildTree() { return root_->Notify(MMCN_REFRESH, 0, 0, this, nullptr, CCT_SCOPE); }
