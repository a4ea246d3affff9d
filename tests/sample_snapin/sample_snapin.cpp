/*
 * Implements the console-facing side of the sample snap-in. It owns a tree of nodes under root_
 * and gives the console node addresses as cookies and inside data objects. Every later call turns
 * these back into nodes through NodeOf or ReadNodeRef, and rejects any it does not own. Initialize
 * must run first because it obtains the console and namespace interfaces that insertion, item
 * refresh and view updates use. Destroy releases them. Each console call is logged for tests, and
 * a failure armed by name fails the next matching call once. The label and the items the user
 * added to Folder A persist through a length-prefixed stream.
 */
#include "tests/sample_snapin/sample_snapin.h"

#include <cstring>

#include "platform/base/text.h"
#include "platform/com/task_memory.h"
#include "platform/resources/loader.h"
#include "platform/resources/module.h"
#include "platform/ui/image_list.h"
#include "tests/sample_snapin/sample_data_object.h"
#include "tests/sample_snapin/sample_ids.h"
#include "tests/sample_snapin/sample_pages.h"

namespace sample {

using namespace plat;
using namespace plat::mmc;

namespace {

// The same teal colour used as the mask by the About object.
constexpr std::uint32_t kMask = ui::Rgb(0, 128, 128);

// Finds this module through a function that is defined in this file.
res::Module ThisModule() { return res::ModuleOf(reinterpret_cast<const void*>(&EventName)); }

// An empty result means the bitmap could not be loaded. Initialize then leaves the image list
// alone.
mmc::ImageBytes ImagesBitmap() {
  res::FileResource file;
  if (FAILED(res::LoadFileResource(ThisModule(), res::resource_type::kBitmap, IDB_IMAGES, &file))) return {};
  return file.bytes;
}

// A 4-byte count of UTF-16 units comes first, then 2 * count bytes of text with no terminator. For
// example, "ab" becomes 4 + 4 = 8 bytes, and an empty string writes only the count.
HRESULT WriteString(IStream* s, const std::u16string& text) {
  const std::uint32_t count = static_cast<std::uint32_t>(text.size());
  HRESULT hr = s->Write(&count, 4, nullptr);
  if (SUCCEEDED(hr) && count) hr = s->Write(text.data(), count * 2, nullptr);
  return hr;
}

// Refuses counts beyond what a saved sample could hold: a damaged stream is an error.
HRESULT ReadString(IStream* s, std::u16string* text) {
  std::uint32_t count = 0, read = 0;
  if (s->Read(&count, 4, &read) != S_OK || read != 4) return STG_E_READFAULT;
  // The 4096-unit limit caps the allocation at 8192 bytes before any text is read. A short read is
  // treated the same as an oversized count.
  if (count > 4096) return STG_E_READFAULT;
  text->assign(count, u'\0');
  if (count && (s->Read(text->data(), count * 2, &read) != S_OK || read != count * 2)) return STG_E_READFAULT;
  return S_OK;
}

}  // namespace

std::string Narrow(const std::u16string& text) { return Utf16ToUtf8(text); }

// The names match what tests pass to FailNext and read in the event log. Unknown events appear as
// "EVENT " followed by their number.
std::string EventName(NotifyType event) {
  switch (event) {
    case MMCN_ACTIVATE: return "ACTIVATE";
    case MMCN_ADD_IMAGES: return "ADD_IMAGES";
    case MMCN_BTN_CLICK: return "BTN_CLICK";
    case MMCN_COLUMN_CLICK: return "COLUMN_CLICK";
    case MMCN_CUTORMOVE: return "CUTORMOVE";
    case MMCN_DBLCLICK: return "DBLCLICK";
    case MMCN_DELETE: return "DELETE";
    case MMCN_EXPAND: return "EXPAND";
    case MMCN_PASTE: return "PASTE";
    case MMCN_PROPERTY_CHANGE: return "PROPERTY_CHANGE";
    case MMCN_QUERY_PASTE: return "QUERY_PASTE";
    case MMCN_REFRESH: return "REFRESH";
    case MMCN_REMOVE_CHILDREN: return "REMOVE_CHILDREN";
    case MMCN_SELECT: return "SELECT";
    case MMCN_SHOW: return "SHOW";
    case MMCN_VIEW_CHANGE: return "VIEW_CHANGE";
    case MMCN_SNAPINHELP: return "SNAPINHELP";
    default: return "EVENT " + std::to_string(event);
  }
}

// The root's children are not created here. BuildRoot adds them on first expand or load.
SampleSnapin::SampleSnapin() {
  root_.kind = NodeKind::kRoot;
  root_.name = u"Sample Root";
}

// With a label "x", the root shows as "Sample Root [x]". With no label it shows the bare name.
std::u16string SampleSnapin::RootName() const {
  return label_.empty() ? root_.name : root_.name + u" [" + label_ + u"]";
}

// Cookie 0 is the static root node. Any other cookie is treated as a Node address and returned
// only when Owns accepts it, so stale or foreign values give null.
Node* SampleSnapin::NodeOf(MmcCookie cookie) {
  if (cookie == 0) return &root_;
  Node* node = reinterpret_cast<Node*>(cookie);
  return Owns(node) ? node : nullptr;
}

HRESULT SampleSnapin::Initialize(com::IUnknown* console) {
  if (!console) return E_POINTER;
  Log("Initialize");
  // Both console interfaces are required, and if either query fails the call fails. The scope
  // image list is optional, but a strip that loads and then cannot be set fails with E_UNEXPECTED.
  HRESULT hr = console->QueryInterface(IConsole2::kIid, console_.PutVoid());
  if (SUCCEEDED(hr)) hr = console->QueryInterface(IConsoleNameSpace2::kIid, namespace_.PutVoid());
  if (FAILED(hr)) return hr;
  com::ComPtr<IImageList> images;
  if (SUCCEEDED(console_->QueryScopeImageList(images.Put())) && images) {
    mmc::ImageBytes strip = ImagesBitmap();
    if (!strip.empty() && FAILED(images->ImageListSetStrip(strip, strip, 0, kMask))) return E_UNEXPECTED;
  }
  return S_OK;
}

HRESULT SampleSnapin::CreateComponent(IComponent** component) {
  if (!component) return E_POINTER;
  Log("CreateComponent");
  // Each view gets its own component, which holds a pointer back to this snap-in.
  return com::CreateComObject<SampleComponent>(IComponent::kIid, reinterpret_cast<void**>(component), this);
}

// The early return makes this idempotent, so a load followed by an expand does not duplicate the
// folders. Folder A's two built-in items are the ones Save skips.
void SampleSnapin::BuildRoot() {
  if (!root_.children.empty()) return;
  Node* a = root_.Add(NodeKind::kFolder, u"Folder A");
  a->items.push_back(std::make_unique<Item>(Item{u"alpha", u"1"}));
  a->items.push_back(std::make_unique<Item>(Item{u"beta", u"2"}));
  root_.Add(NodeKind::kFolder, u"Folder B");
  root_.Add(NodeKind::kWebPage, u"Web Page");
  root_.Add(NodeKind::kTextFile, u"Text File");
  root_.Add(NodeKind::kTaskpad, u"Tasks");
  root_.Add(NodeKind::kFailing, u"Failing");
}

// Asks the console to show every child of the node under the node's scope handle. The display name
// is a callback, so the console later asks GetDisplayInfo with the child's address as the cookie.
void SampleSnapin::InsertChildren(Node& node) {
  if (node.kind == NodeKind::kRoot) BuildRoot();
  for (auto& child : node.children) {
    ScopeDataItem item;
    item.mask = SDI_STR | SDI_IMAGE | SDI_OPENIMAGE | SDI_PARAM | SDI_CHILDREN;
    item.displayname = kMmcCallback;
    // Image 1 marks folders and image 2 marks every other kind.
    item.nImage = child->kind == NodeKind::kFolder ? 1 : 2;
    item.nOpenImage = item.nImage;
    // The failing node always gets an expand button, even with no children, so that expanding it
    // reaches the E_UNEXPECTED path in Notify.
    item.cChildren = child->children.empty() && child->kind != NodeKind::kFailing ? 0 : 1;
    item.lParam = reinterpret_cast<LParam>(child.get());
    item.relativeID = node.hscope;
    // A child keeps no scope handle if insertion fails. Later refreshes and folder insertions then
    // skip it.
    if (SUCCEEDED(namespace_->InsertItem(&item))) child->hscope = item.ID;
  }
}

HRESULT SampleSnapin::Notify(IDataObject* object, NotifyType event, LParam arg, LParam param) {
  // Property changes arrive with no data object. The param is the node address GeneralPage passed
  // to MMCPropertyChangeNotify, so it is checked through NodeOf. The name is refreshed through the
  // callback, and views are told with hint 1.
  if (event == MMCN_PROPERTY_CHANGE) {
    Node* node = NodeOf(param);
    Log("Data " + EventName(event) + " " + (node ? Narrow(node->name) : "?"));
    if (!node || !node->hscope) return S_OK;
    ScopeDataItem item;
    item.mask = SDI_STR;
    item.displayname = kMmcCallback;
    item.ID = node->hscope;
    namespace_->SetItem(&item);
    console_->UpdateAllViews(nullptr, param, 1);
    return S_OK;
  }
  NodeRef ref;
  // Data objects from other snap-ins, or ones naming a node outside this tree, are rejected here.
  if (!ReadNodeRef(object, &ref) || !ref.node || !Owns(ref.node)) return E_POINTER;
  Node& node = *ref.node;
  Log("Data " + EventName(event) + " " + Narrow(node.name));
  switch (event) {
    case MMCN_EXPAND:
      if (node.kind == NodeKind::kFailing) return E_UNEXPECTED;
      // A non-zero arg means the node is being expanded, and param then carries its scope handle.
      // The root's text is refreshed so that a label set before expansion appears.
      if (arg) {
        node.hscope = static_cast<HScopeItem>(param);
        if (node.kind == NodeKind::kRoot) {
          ScopeDataItem item;
          item.mask = SDI_STR;
          item.displayname = kMmcCallback;
          item.ID = node.hscope;
          namespace_->SetItem(&item);
        }
        InsertChildren(node);
      }
      return S_OK;
    // Acknowledged without touching the model, so the nodes stay in the tree.
    case MMCN_REMOVE_CHILDREN:
      return S_OK;
    default:
      return E_NOTIMPL;
  }
}

HRESULT SampleSnapin::Destroy() {
  Log("Destroy");
  // After this, any path that uses the console interfaces must not run.
  namespace_.Reset();
  console_.Reset();
  return S_OK;
}

// Each armed failure fires once. For example, after FailNext("QueryDataObject", E_FAIL), the next
// QueryDataObject returns E_FAIL and the one after it succeeds.
HRESULT SampleSnapin::TakeFailure(const std::string& call) {
  auto it = failures_.find(call);
  if (it == failures_.end()) return S_OK;
  const HRESULT status = it->second;
  failures_.erase(it);
  return status;
}

HRESULT SampleSnapin::QueryDataObject(MmcCookie cookie, DataObjectType type, IDataObject** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (const HRESULT failure = TakeFailure("QueryDataObject"); FAILED(failure)) return failure;
  Node* node = NodeOf(cookie);
  if (!node) return E_UNEXPECTED;
  // Only scope nodes are named here, since the item is null. The context type is passed through,
  // so a snap-in-manager request later reaches the setup page.
  return com::CreateComObject<SampleDataObject>(IDataObject::kIid, reinterpret_cast<void**>(object),
                                                node, nullptr, type);
}

HRESULT SampleSnapin::GetDisplayInfo(ScopeDataItem* item) {
  if (!item) return E_POINTER;
  Node* node = NodeOf(item->lParam);
  if (!node) return E_UNEXPECTED;
  if (item->mask & SDI_STR) {
    // The text is kept in a member because the console reads the pointer after this returns. Each
    // call overwrites it.
    root_text_ = node->kind == NodeKind::kRoot ? RootName() : node->name;
    item->displayname = root_text_.data();
  }
  return S_OK;
}

// Two data objects are the same when both name the same node and the same item. E_UNEXPECTED means
// at least one of them did not come from this snap-in.
HRESULT SampleSnapin::CompareObjects(IDataObject* a, IDataObject* b) {
  NodeRef ra, rb;
  if (!ReadNodeRef(a, &ra) || !ReadNodeRef(b, &rb)) return E_UNEXPECTED;
  return ra.node == rb.node && ra.item == rb.item ? S_OK : S_FALSE;
}

// Result items and unresolved nodes get no entries. Each entry is added only when its permission
// bit is set in allowed, so with allowed 0 nothing is added. Folders get five entries and the
// failing node gets one Fail entry at the top.
HRESULT SampleSnapin::AddNodeMenu(const NodeRef& ref, IContextMenuCallback* callback, std::int32_t allowed) {
  if (!callback) return E_POINTER;
  Log("AddMenuItems " + (ref.node ? Narrow(ref.node->name) : "?"));
  if (!ref.node || ref.item) return S_OK;
  auto add = [&](const char16_t* text, const char16_t* status, std::int32_t id, std::int32_t where,
                 std::int32_t flags, std::int32_t permission) {
    if (!(allowed & permission)) return;
    ContextMenuItem item;
    item.strName = text;
    item.strStatusBarText = status;
    item.lCommandID = id;
    item.lInsertionPointID = where;
    item.fFlags = flags;
    callback->AddItem(&item);
  };
  if (ref.node->kind == NodeKind::kFolder) {
    add(u"&Add Item", u"Adds an item to this folder", ID_ADD_ITEM, CCM_INSERTIONPOINTID_PRIMARY_TOP, 0,
        CCM_INSERTIONALLOWED_TOP);
    add(u"Grayed Item", u"", ID_GRAYED_ITEM, CCM_INSERTIONPOINTID_PRIMARY_TOP, MF_GRAYED, CCM_INSERTIONALLOWED_TOP);
    add(u"&Folder", u"Creates a folder under this one", ID_NEW_FOLDER, CCM_INSERTIONPOINTID_PRIMARY_NEW, 0,
        CCM_INSERTIONALLOWED_NEW);
    add(u"Fa&il", u"A command that always fails", ID_FAIL, CCM_INSERTIONPOINTID_PRIMARY_TASK, 0,
        CCM_INSERTIONALLOWED_TASK);
    add(u"&Detailed", u"", ID_VIEW_ITEM, CCM_INSERTIONPOINTID_PRIMARY_VIEW, MF_CHECKED, CCM_INSERTIONALLOWED_VIEW);
  } else if (ref.node->kind == NodeKind::kFailing) {
    add(u"Fa&il", u"A command that always fails", ID_FAIL, CCM_INSERTIONPOINTID_PRIMARY_TOP, 0,
        CCM_INSERTIONALLOWED_TOP);
  }
  return S_OK;
}

void SampleSnapin::AddItem(Node& folder) {
  // The new name counts the existing items. Folder A with alpha and beta gets "item 3".
  folder.items.push_back(std::make_unique<Item>(
      Item{u"item " + Utf8ToUtf16(std::to_string(folder.items.size() + 1)), u"0"}));
  dirty_ = true;
  // Every view showing the folder adds the row.
  console_->UpdateAllViews(nullptr, reinterpret_cast<LParam>(&folder), 2);
}

void SampleSnapin::SetLabel(std::u16string label) {
  label_ = std::move(label);
  dirty_ = true;
}

// The command is logged before the node is checked, so even rejected commands appear in the event
// log. The grayed, view and unknown command ids do nothing and succeed.
HRESULT SampleSnapin::RunCommand(std::int32_t command, const NodeRef& ref) {
  Log("Command " + std::to_string(command) + " " + (ref.node ? Narrow(ref.node->name) : "?"));
  if (!ref.node || !Owns(ref.node)) return E_UNEXPECTED;
  switch (command) {
    case ID_ADD_ITEM:
      AddItem(*ref.node);
      return S_OK;
    case ID_NEW_FOLDER: {
      // The counter advances even when the parent is not yet in scope. The folder is then only in
      // the model and appears when the parent is expanded.
      Node* folder = ref.node->Add(NodeKind::kFolder, u"New Folder " + Utf8ToUtf16(std::to_string(++new_folders_)));
      if (!ref.node->hscope) return S_OK;
      ScopeDataItem item;
      // SDI_FIRST places the new folder above its siblings.
      item.mask = SDI_STR | SDI_PARAM | SDI_IMAGE | SDI_CHILDREN | SDI_FIRST;
      item.displayname = kMmcCallback;
      item.lParam = reinterpret_cast<LParam>(folder);
      item.nImage = 1;
      item.relativeID = ref.node->hscope;
      HRESULT hr = namespace_->InsertItem(&item);
      if (SUCCEEDED(hr)) folder->hscope = item.ID;
      dirty_ = true;
      return hr;
    }
    case ID_FAIL:
      return E_FAIL;
    default:
      return S_OK;
  }
}

// When allowed is null, no permission bits are set, so no entries are added.
HRESULT SampleSnapin::AddMenuItems(IDataObject* object, IContextMenuCallback* callback, std::int32_t* allowed) {
  NodeRef ref;
  if (!ReadNodeRef(object, &ref)) return E_UNEXPECTED;
  return AddNodeMenu(ref, callback, allowed ? *allowed : 0);
}

HRESULT SampleSnapin::Command(std::int32_t command, IDataObject* object) {
  NodeRef ref;
  if (!ReadNodeRef(object, &ref)) return E_UNEXPECTED;
  return RunCommand(command, ref);
}

HRESULT SampleSnapin::AddNodePages(const NodeRef& ref, IPropertySheetCallback* callback, std::intptr_t handle) {
  if (!callback) return E_POINTER;
  Log("CreatePropertyPages " + (ref.type == CCT_SNAPIN_MANAGER ? std::string("SNAPIN_MANAGER")
                                                                : ref.node ? Narrow(ref.node->name) : "?"));
  // The snap-in manager gets the setup wizard page whatever node the data object names. release
  // hands ownership of the page to the callback.
  if (ref.type == CCT_SNAPIN_MANAGER) return callback->AddPage(MakeSetupPage(this).release());
  if (!ref.node || ref.item) return E_UNEXPECTED;
  // The failing node claims pages in QueryPagesFor but fails here, which lets tests exercise a
  // sheet that fails to build.
  if (ref.node->kind == NodeKind::kFailing) return E_FAIL;
  return callback->AddPage(MakeGeneralPage(this, ref.node, handle).release());
}

HRESULT SampleSnapin::CreatePropertyPages(IPropertySheetCallback* callback, std::intptr_t handle, IDataObject* object) {
  NodeRef ref;
  if (!ReadNodeRef(object, &ref)) return E_UNEXPECTED;
  return AddNodePages(ref, callback, handle);
}

HRESULT SampleSnapin::QueryPagesFor(IDataObject* object) {
  NodeRef ref;
  if (!ReadNodeRef(object, &ref)) return E_UNEXPECTED;
  if (ref.type == CCT_SNAPIN_MANAGER) return S_OK;
  // Only folders and the failing node have pages. Items and other kinds answer S_FALSE.
  return ref.node && !ref.item && (ref.node->kind == NodeKind::kFolder || ref.node->kind == NodeKind::kFailing)
             ? S_OK
             : S_FALSE;
}

HRESULT SampleSnapin::GetClassID(Guid* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = kSnapinClsid;
  return S_OK;
}

// The stream: the label, then the names of Folder A's items added by the user.
HRESULT SampleSnapin::Load(IStream* stream) {
  // Everything is read before any state changes, so a damaged stream leaves the snap-in as it was.
  // More than 1000 names counts as damage.
  if (!stream) return E_POINTER;
  Log("Load");
  std::u16string label, count_text;
  HRESULT hr = ReadString(stream, &label);
  std::uint32_t count = 0, read = 0;
  if (SUCCEEDED(hr) && (stream->Read(&count, 4, &read) != S_OK || read != 4 || count > 1000)) hr = STG_E_READFAULT;
  std::vector<std::u16string> names(count);
  for (std::uint32_t i = 0; SUCCEEDED(hr) && i < count; ++i) hr = ReadString(stream, &names[i]);
  if (FAILED(hr)) return hr;
  label_ = label;
  BuildRoot();
  Node* a = root_.FindByName(u"Folder A");
  // Loaded names are appended after Folder A's built-in items with size "0".
  for (auto& n : names) a->items.push_back(std::make_unique<Item>(Item{n, u"0"}));
  dirty_ = false;
  return S_OK;
}

HRESULT SampleSnapin::Save(IStream* stream, bool clear_dirty) {
  if (!stream) return E_POINTER;
  Log("Save");
  HRESULT hr = WriteString(stream, label_);
  // Only items after the first two are saved. For example, alpha, beta and "item 3" save as the
  // label, a count of 1 and "item 3". If no node is named Folder A, the count is 0.
  Node* a = root_.FindByName(u"Folder A");
  std::vector<std::u16string> names;
  if (a)
    for (std::size_t i = 2; i < a->items.size(); ++i) names.push_back(a->items[i]->name);
  const std::uint32_t count = static_cast<std::uint32_t>(names.size());
  if (SUCCEEDED(hr)) hr = stream->Write(&count, 4, nullptr);
  for (auto& n : names)
    if (SUCCEEDED(hr)) hr = WriteString(stream, n);
  // The dirty flag is cleared only when every write succeeded and the caller asked for it.
  if (SUCCEEDED(hr) && clear_dirty) dirty_ = false;
  return hr;
}

HRESULT SampleSnapin::GetSizeMax(std::uint64_t* size) {
  if (!size) return E_POINTER;
  *size = 1 << 20;
  return S_OK;
}

HRESULT SampleSnapin::GetHelpTopic(char16_t** help_file) {
  if (!help_file) return E_POINTER;
  // Beside the module, named the platform's way with a backslash.
  std::string module = res::ModuleFileName(ThisModule());
  // If the path has no '/', the whole path is kept as the folder.
  const std::string folder = module.substr(0, module.rfind('/'));
  *help_file = com::TaskMemString(Utf8ToUtf16(folder + "\\sample-help.htm"));
  return *help_file ? S_OK : E_OUTOFMEMORY;
}

HRESULT SampleSnapin::GetLinkedTopics(char16_t** help_files) {
  if (!help_files) return E_POINTER;
  *help_files = nullptr;
  Log("GetLinkedTopics");
  // S_FALSE with a null output means there are no linked topics.
  return S_FALSE;
}

}  // namespace sample
