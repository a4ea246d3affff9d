/*
 * Implements the per-view component of the sample snap-in: it answers the console's calls for one
 * result pane and hands node work such as menus, commands and property pages to the owning
 * SampleSnapin. Initialize must run first, since it keeps the console and header control that
 * Show, Notify and Destroy use. Notify decodes a NodeRef from each data object, and Show records
 * the shown node and fills the pane with callback rows whose lParam is the item pointer.
 * GetDisplayInfo later resolves each row's text from that pointer, and QueryDataObject and Delete
 * use it too. Toolbar and taskpad calls route their command ids back to the snap-in.
 */
#include <cstdio>

#include "platform/base/state.h"
#include "platform/base/text.h"
#include "platform/com/task_memory.h"
#include "platform/mmc/task_enumerator.h"
#include "platform/resources/loader.h"
#include "platform/resources/module.h"
#include "platform/ui/image_list.h"
#include "tests/sample_snapin/sample_data_object.h"
#include "tests/sample_snapin/sample_ids.h"
#include "tests/sample_snapin/sample_snapin.h"

namespace sample {

using namespace plat;
using namespace plat::mmc;

namespace {

std::string ModulePath() {
  return res::ModuleFileName(res::ModuleOf(reinterpret_cast<const void*>(&EventName)));
}

// Strings handed to the console are UTF-16 copies in task memory.
char16_t* Copy(const std::string& text) { return com::TaskMemString(Utf8ToUtf16(text)); }

// Gives a lowercase hex pointer with no prefix, e.g. 0x7f3a10 gives "7f3a10". 32 bytes hold any
// 64-bit value.
std::string Hex(const void* p) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  return buffer;
}

}  // namespace

SampleComponent::SampleComponent(SampleSnapin* snapin) : snapin_(snapin) {}

HRESULT SampleComponent::Initialize(IConsole* console) {
  // A null console returns before anything is kept. If the header query fails, console_ is already
  // set but header_ is not.
  if (!console) return E_POINTER;
  Log("Component Initialize");
  console_ = com::ComPtr<IConsole>(console);
  HRESULT hr = console->QueryInterface(IHeaderCtrl::kIid, header_.PutVoid());
  if (FAILED(hr)) return hr;
  console->SetHeader(header_.Get());
  return S_OK;
}

HRESULT SampleComponent::Show(Node& node, bool showing) {
  if (!showing) {
    // Hiding only forgets the node. The pane's rows are not touched here.
    shown_ = nullptr;
    return S_OK;
  }
  shown_ = &node;
  com::ComPtr<com::IUnknown> view;
  // The result view is queried again on each show, replacing result_.
  HRESULT hr = console_->QueryResultView(view.Put());
  if (SUCCEEDED(hr)) hr = view->QueryInterface(IResultData::kIid, result_.PutVoid());
  if (FAILED(hr)) return hr;
  // Non-folder nodes get no columns and no rows.
  if (node.kind != NodeKind::kFolder) return S_OK;
  header_->InsertColumn(0, u"Name", LVCFMT_LEFT, 120);
  header_->InsertColumn(1, u"Size", LVCFMT_RIGHT, 60);
  result_->SetDescBarText((node.name + u" items").c_str());
  // kMmcCallback makes the console ask GetDisplayInfo for each cell. The lParam is the raw Item
  // pointer, good only while the item stays in node.items.
  for (auto& item : node.items) {
    ResultDataItem row;
    row.mask = RDI_STR | RDI_IMAGE | RDI_PARAM;
    row.str = kMmcCallback;
    row.nImage = 3;
    row.lParam = reinterpret_cast<LParam>(item.get());
    result_->InsertItem(&row);
  }
  return S_OK;
}

HRESULT SampleComponent::Notify(IDataObject* object, NotifyType event, LParam arg, LParam param) {
  if (event == MMCN_VIEW_CHANGE) {
    Log("Notify VIEW_CHANGE " + std::to_string(param));
    Node* node = snapin_->NodeOf(arg);
    // A folder shown here that got an item: show the new row.
    if (node && node == shown_ && param == 2 && result_ && !node->items.empty()) {
      ResultDataItem row;
      row.mask = RDI_STR | RDI_PARAM | RDI_IMAGE;
      row.str = kMmcCallback;
      row.nImage = 3;
      // Assumes the new item was appended, so it is taken from the back.
      row.lParam = reinterpret_cast<LParam>(node->items.back().get());
      result_->InsertItem(&row);
    }
    return S_OK;
  }
  if (event == MMCN_COLUMN_CLICK || event == MMCN_PROPERTY_CHANGE) {
    Log("Notify " + EventName(event) + " " + std::to_string(arg));
    return S_OK;
  }
  NodeRef ref;
  // Every event from here on needs a data object that decodes to a node the snap-in owns;
  // otherwise E_NOTIMPL.
  if (!ReadNodeRef(object, &ref) || !ref.node || !snapin_->Owns(ref.node)) return E_NOTIMPL;
  Node& node = *ref.node;
  const std::string what = ref.item ? Narrow(ref.item->name) : Narrow(node.name);
  Log("Notify " + EventName(event) + " " + what);
  // A failure the snap-in holds for this event's name is returned before the event is handled.
  if (const HRESULT failure = snapin_->TakeFailure(EventName(event)); FAILED(failure)) return failure;
  switch (event) {
    case MMCN_ADD_IMAGES: {
      auto* images = reinterpret_cast<IImageList*>(arg);
      res::FileResource file;
      if (!images || FAILED(res::LoadFileResource(res::ModuleOf(reinterpret_cast<const void*>(&EventName)),
                                                  res::resource_type::kBitmap, IDB_IMAGES, &file)))
        return E_FAIL;
      return images->ImageListSetStrip(file.bytes, file.bytes, 0, ui::Rgb(0, 128, 128));
    }
    case MMCN_SHOW:
      // A nonzero arg means the node is being shown.
      return Show(node, arg != 0);
    case MMCN_SELECT: {
      com::ComPtr<IConsoleVerb> verbs;
      if (FAILED(console_->QueryConsoleVerb(verbs.Put()))) return E_FAIL;
      if (node.kind == NodeKind::kFolder || node.kind == NodeKind::kFailing) {
        verbs->SetVerbState(MMC_VERB_PROPERTIES, ENABLED, true);
        verbs->SetVerbState(MMC_VERB_REFRESH, ENABLED, true);
        verbs->SetDefaultVerb(MMC_VERB_PROPERTIES);
      }
      if (ref.item) verbs->SetVerbState(MMC_VERB_DELETE, ENABLED, true);
      if (node.kind == NodeKind::kRoot) verbs->SetVerbState(MMC_VERB_REFRESH, ENABLED, true);
      return S_OK;
    }
    case MMCN_DBLCLICK:
      // S_FALSE leaves the double-click to the console's default handling.
      return S_FALSE;
    case MMCN_REFRESH:
      if (node.kind == NodeKind::kRoot && node.hscope) {
        // Rebuild the whole tree below the root.
        snapin_->name_space()->DeleteItem(node.hscope, false);
        for (auto& c : node.children) c->hscope = 0;
        snapin_->Notify(object, MMCN_EXPAND, 1, node.hscope);
      }
      return S_OK;
    case MMCN_QUERY_PASTE: {
      NodeRef source;
      if (!ReadNodeRef(reinterpret_cast<IDataObject*>(arg), &source) || !snapin_->Owns(source.node)) return S_FALSE;
      // Only a whole folder, not a single item, may go onto a different folder.
      return node.kind == NodeKind::kFolder && source.node->kind == NodeKind::kFolder && source.node != &node && !source.item
                 ? S_OK
                 : S_FALSE;
    }
    case MMCN_PASTE: {
      auto* dropped = reinterpret_cast<IDataObject*>(arg);
      NodeRef source;
      if (!ReadNodeRef(dropped, &source) || !snapin_->Owns(source.node) || source.node == &node) return E_UNEXPECTED;
      // Items are copied with Item's copy constructor, so the target owns new objects.
      for (auto& item : source.node->items)
        node.items.push_back(std::make_unique<Item>(*item));
      snapin_->MarkDirty();
      // Moved, not copied: hand the source back so it lets go of its items.
      if (param) {
        // The caller gets the data object with an added reference. The MMCN_CUTORMOVE case below
        // then clears the source's items.
        dropped->AddRef();
        *reinterpret_cast<IDataObject**>(param) = dropped;
      }
      return S_OK;
    }
    case MMCN_CUTORMOVE: {
      NodeRef moved;
      if (ReadNodeRef(reinterpret_cast<IDataObject*>(arg), &moved) && snapin_->Owns(moved.node))
        moved.node->items.clear();
      return S_OK;
    }
    case MMCN_DELETE:
      if (ref.item) {
        HResultItem row = 0;
        // The row goes before the item is freed, so the pane never holds a row that points at a
        // freed Item.
        if (result_ && SUCCEEDED(result_->FindItemByLParam(reinterpret_cast<LParam>(ref.item), &row)))
          result_->DeleteItem(row, 0);
        std::erase_if(node.items, [&](const auto& i) { return i.get() == ref.item; });
      }
      return S_OK;
    default:
      return E_NOTIMPL;
  }
}

HRESULT SampleComponent::Destroy(MmcCookie) {
  Log("Component Destroy");
  // The header is detached from the console before the pointers are released.
  if (console_) console_->SetHeader(nullptr);
  result_.Reset();
  header_.Reset();
  console_.Reset();
  toolbar_.Reset();
  controlbar_.Reset();
  return S_OK;
}

HRESULT SampleComponent::QueryDataObject(MmcCookie cookie, DataObjectType type, IDataObject** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Cookie 0 and the multi-select cookie are refused.
  if (cookie == 0 || cookie == kMultiSelectCookie) return E_UNEXPECTED;
  // A result cookie is an item of the shown folder.
  Item* item = shown_ ? snapin_->root().FindItem(reinterpret_cast<Item*>(cookie)) : nullptr;
  if (!item) return E_UNEXPECTED;
  return com::CreateComObject<SampleDataObject>(IDataObject::kIid, reinterpret_cast<void**>(object),
                                                shown_, item, type);
}

HRESULT SampleComponent::GetResultViewType(MmcCookie cookie, char16_t** view, std::int32_t* options) {
  if (!view || !options) return E_POINTER;
  *view = nullptr;
  *options = MMC_VIEW_OPTIONS_NONE;
  Node* node = snapin_->NodeOf(cookie);
  if (!node) return E_UNEXPECTED;
  Log("GetResultViewType " + Narrow(node->name));
  // S_FALSE keeps the console's default list view, and a failing node refuses any view. The
  // taskpad address carries the node's address as its fragment via Hex.
  switch (node->kind) {
    case NodeKind::kWebPage:
      *view = Copy("res://" + ModulePath() + "/PAGE.HTM");
      return S_OK;
    case NodeKind::kTextFile:
      *view = Copy((StateFolder() / kTextViewFile).string());
      return S_OK;
    case NodeKind::kTaskpad:
      *view = Copy("res://" + res::ModuleFileName(res::MainModule()) + "/default.htm#" + Hex(node));
      return S_OK;
    case NodeKind::kFailing:
      return E_FAIL;
    default:
      return S_FALSE;
  }
}

HRESULT SampleComponent::GetDisplayInfo(ResultDataItem* item) {
  if (!item) return E_POINTER;
  if (item->bScopeItem) {
    Node* node = snapin_->NodeOf(item->lParam);
    if (!node) return E_UNEXPECTED;
    // The text lives in the member cell_ because item->str points into it; it stays valid until
    // the next call.
    cell_ = item->nCol == 0 ? node->name : u"(folder)";
  } else {
    Item* row = snapin_->root().FindItem(reinterpret_cast<Item*>(item->lParam));
    if (!row) return E_UNEXPECTED;
    // Column 0 is the item's name and column 1 its size; any other column is empty.
    cell_ = item->nCol == 0 ? row->name : item->nCol == 1 ? row->size : u"";
  }
  if (item->mask & RDI_STR) item->str = cell_.data();
  return S_OK;
}

HRESULT SampleComponent::AddMenuItems(IDataObject* object, IContextMenuCallback* callback, std::int32_t* allowed) {
  NodeRef ref;
  if (!ReadNodeRef(object, &ref)) return E_UNEXPECTED;
  // A null allowed pointer is passed on as 0.
  return snapin_->AddNodeMenu(ref, callback, allowed ? *allowed : 0);
}

HRESULT SampleComponent::Command(std::int32_t command, IDataObject* object) {
  NodeRef ref;
  if (!ReadNodeRef(object, &ref)) return E_UNEXPECTED;
  return snapin_->RunCommand(command, ref);
}

HRESULT SampleComponent::CreatePropertyPages(IPropertySheetCallback* callback, std::intptr_t handle, IDataObject* object) {
  NodeRef ref;
  if (!ReadNodeRef(object, &ref)) return E_UNEXPECTED;
  return snapin_->AddNodePages(ref, callback, handle);
}

HRESULT SampleComponent::QueryPagesFor(IDataObject* object) {
  NodeRef ref;
  if (!ReadNodeRef(object, &ref)) return E_UNEXPECTED;
  // Items never have pages; for nodes the snap-in decides.
  return ref.item ? S_FALSE : snapin_->QueryPagesFor(object);
}

HRESULT SampleComponent::SetControlbar(IControlbar* controlbar) {
  Log(controlbar ? "SetControlbar" : "SetControlbar none");
  // Clearing the controlbar also drops the toolbar, so the next folder selection builds a new one.
  if (!controlbar) toolbar_.Reset();
  controlbar_ = com::ComPtr<IControlbar>(controlbar);
  return S_OK;
}

HRESULT SampleComponent::ControlbarNotify(NotifyType event, LParam arg, LParam param) {
  if (event == MMCN_BTN_CLICK) {
    // For a button click, arg is the data object and param the command id.
    Log("ControlbarNotify BTN_CLICK " + std::to_string(param));
    NodeRef ref;
    if (!ReadNodeRef(reinterpret_cast<IDataObject*>(arg), &ref) || !snapin_->Owns(ref.node)) return E_UNEXPECTED;
    return snapin_->RunCommand(static_cast<std::int32_t>(param), ref);
  }
  if (event != MMCN_SELECT || !controlbar_) return S_OK;
  NodeRef ref;
  // For a selection, param is the data object and arg the selection flags. The toolbar is attached
  // only when a folder is being selected.
  const bool folder = ReadNodeRef(reinterpret_cast<IDataObject*>(param), &ref) && ref.node &&
                      ref.node->kind == NodeKind::kFolder && SelectArgSelect(arg);
  Log(std::string("ControlbarNotify SELECT ") + (ref.node ? Narrow(ref.node->name) : "?"));
  if (!folder) return S_OK;
  if (!toolbar_) {
    // Built once per controlbar with a single Add button carrying ID_ADD_ITEM, the same command as
    // the first task.
    HRESULT hr = controlbar_->Create(TOOLBAR, this, toolbar_.Put());
    if (FAILED(hr)) return hr;
    com::ComPtr<IToolbar> bar;
    toolbar_->QueryInterface(IToolbar::kIid, bar.PutVoid());
    MmcButton button;
    button.idCommand = ID_ADD_ITEM;
    button.lpButtonText = u"Add";
    button.lpTooltipText = u"Adds an item";
    bar->AddButtons(1, &button);
  }
  return controlbar_->Attach(TOOLBAR, toolbar_.Get());
}

HRESULT SampleComponent::TaskNotify(IDataObject* object, Variant* arg, Variant*) {
  if (!arg || arg->vt != VT_I4) return E_INVALIDARG;
  Log("TaskNotify " + std::to_string(arg->lVal));
  NodeRef ref;
  if (!ReadNodeRef(object, &ref)) return E_UNEXPECTED;
  // ID_ADD_ITEM always adds to the folder named "Folder A", whatever node the taskpad shows. If
  // there is no such folder it just returns S_OK.
  Node* folder = snapin_->root().FindByName(u"Folder A");
  if (arg->lVal == ID_ADD_ITEM && folder) {
    snapin_->AddItem(*folder);
    return S_OK;
  }
  // ID_FAIL gives E_FAIL; any other id is accepted.
  return arg->lVal == ID_FAIL ? E_FAIL : S_OK;
}

HRESULT SampleComponent::EnumTasks(IDataObject* object, const char16_t* group, IEnumTASK** tasks) {
  if (!tasks) return E_POINTER;
  Log("EnumTasks " + (group ? Narrow(group) : std::string()));
  NodeRef ref;
  if (!ReadNodeRef(object, &ref)) return E_UNEXPECTED;
  const std::string prefix = "res://" + ModulePath() + "/";
  // The vector value-initializes all four tasks, so fields not set below, such as the display
  // object of the last two, stay zero.
  std::vector<MmcTask> list(4);
  list[0].sDisplayObject.eDisplayType = MMC_TASK_DISPLAY_TYPE_BITMAP;
  list[0].sDisplayObject.szMouseOverBitmap = Copy(prefix + "TASKIMAGE");
  list[0].sDisplayObject.szMouseOffBitmap = Copy(prefix + "TASKIMAGE");
  list[0].szText = Copy("Add an item");
  list[0].szHelpString = Copy("Adds an item to Folder A");
  list[0].eActionType = MMC_ACTION_ID;
  list[0].nCommandID = ID_ADD_ITEM;
  list[1].sDisplayObject.eDisplayType = MMC_TASK_DISPLAY_TYPE_SYMBOL;
  list[1].sDisplayObject.szSymbolString = Copy("*");
  list[1].szText = Copy("Vendor <site>");
  list[1].szHelpString = Copy("Opens the vendor's site");
  list[1].eActionType = MMC_ACTION_LINK;
  list[1].szActionURL = Copy("https://example.org/vendor");
  list[2].szText = Copy("Failing task");
  list[2].szHelpString = Copy("A task that fails");
  list[2].eActionType = MMC_ACTION_ID;
  list[2].nCommandID = ID_FAIL;
  // A link task whose address is the console's own link of this very task.
  list[3].szText = Copy("Itself");
  list[3].szHelpString = Copy("Links to its own task");
  list[3].eActionType = MMC_ACTION_LINK;
  list[3].szActionURL = Copy("mconsole-task:3");
  // The enumerator takes the list and the task-memory strings in it.
  return CreateTaskEnumerator(std::move(list), tasks);
}

HRESULT SampleComponent::GetTitle(const char16_t* group, char16_t** title) {
  if (!title) return E_POINTER;
  Log("GetTitle " + (group ? Narrow(group) : std::string()));
  *title = Copy("Sample Tasks");
  // A null copy is reported as E_OUTOFMEMORY.
  return *title ? S_OK : E_OUTOFMEMORY;
}

}  // namespace sample
