// Selecting a scope item: what the result pane shows, the notifications that go with it and
// the default actions of double clicks.
#include "console/console.h"

#include "console/console_verbs.h"
#include "console/controlbar.h"
#include "console/result_pane.h"
#include "platform/base/text.h"
#include "platform/com/task_memory.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

void Console::LeaveSelection() {
  // shown_item_ is already 0 while the snap-in is notified, so a RefreshScopeText that the
  // notifications cause leaves the result title alone.
  const HScopeItem was = std::exchange(shown_item_, 0);
  if (SnapinSite* site = was && FindScopeEntry(was) ? FindSnapin(FindScopeEntry(was)->snapin) : nullptr) {
    if (auto object = ScopeDataObject(was, CCT_SCOPE)) {
      NotifyComponent(*site, object.Get(), MMCN_SELECT, SelectArg(true, false), 0);
      NotifyComponent(*site, object.Get(), MMCN_SHOW, 0, was);
    }
  }
  // The console-side state is reset whether or not a snap-in was found to notify.
  verbs_->Reset();
  controlbar_->DetachAll();
  result_->Clear();
  shown_tasks_.clear();
  taskpad_object_.Reset();
  main_.ShowList(true);
}

void Console::OnTreeSelection(HScopeItem item) {
  LeaveSelection();
  // An unknown handle selects nothing and shows an empty title.
  selected_ = FindScopeEntry(item) ? item : 0;
  main_.SetResultTitle(selected_ ? ScopeText(selected_) : std::string());
  if (selected_) {
    shown_item_ = selected_;
    ShowResultOf(selected_);
  }
  // ShowResultOf calls into the snap-in, which may delete the item. In that case the selection is
  // dropped before any further notifications.
  if (!FindScopeEntry(selected_)) selected_ = 0;
  // The menu stays empty when there is no item, snap-in or data object. PrepareMenu still runs, so
  // the previous selection's menu is replaced.
  ActiveMenu menu;
  if (selected_) {
    const ScopeEntry* entry = FindScopeEntry(selected_);
    SnapinSite* site = FindSnapin(entry->snapin);
    auto object = ScopeDataObject(selected_, CCT_SCOPE);
    if (site && object) {
      NotifyComponent(*site, object.Get(), MMCN_SELECT, SelectArg(true, true), 0);
      if (site->controlbar) {
        com::ComPtr<IExtendControlbar> bar = site->controlbar;
        Call([&] {
          // The control bar gets the same selection, with the data object passed as the lparam.
          return bar->ControlbarNotify(MMCN_SELECT, SelectArg(true, true),
                                       reinterpret_cast<LParam>(object.Get()));
        });
      }
      menu.snapin = site->id;
      menu.item = selected_;
      menu.object = object;
      menu.extension = com::ComPtr<com::IUnknown>(site->data.Get());
    }
  }
  PrepareMenu(std::move(menu));
  UpdateToolbar();
}

// Reruns the whole selection sequence for the current item, or for none when its entry has gone.
void Console::Reshow() {
  const HScopeItem item = selected_;
  OnTreeSelection(FindScopeEntry(item) ? item : 0);
}

void Console::ShowResultOf(HScopeItem item) {
  const ScopeEntry* entry = FindScopeEntry(item);
  SnapinSite* site = entry ? FindSnapin(entry->snapin) : nullptr;
  if (!site || !site->component) return;
  const MmcCookie cookie = entry->cookie;
  char16_t* view = nullptr;
  std::int32_t options = 0;
  HRESULT hr = Call([&] { return site->component->GetResultViewType(cookie, &view, &options); });
  // The view string is used only when the call returned S_OK. S_FALSE, an empty string or a
  // failure leads to the list view.
  const std::string address = view && hr == S_OK ? Utf16ToUtf8(view) : std::string();
  // The returned string is freed on every path once it has been copied.
  com::TaskMemFree(view);
  if (FAILED(hr) && hr != E_NOTIMPL) ReportFailure(site, "choose the view of \"" + ScopeText(item) + "\"", hr);
  auto object = ScopeDataObject(item, CCT_SCOPE);
  // A non-empty address shows a web view instead of the list, and the snap-in gets MMCN_SHOW only
  // if the item still exists.
  if (!address.empty()) {
    ShowWebView(*site, item, address);
    if (object && FindScopeEntry(item)) NotifyComponent(*site, object.Get(), MMCN_SHOW, 1, item);
    return;
  }
  main_.ShowList(true);
  if (object) {
    com::ComPtr<IImageList> images(result_->images());
    // MMCN_ADD_IMAGES comes before MMCN_SHOW, so the images are in place before the snap-in fills
    // the list.
    NotifyComponent(*site, object.Get(), MMCN_ADD_IMAGES, reinterpret_cast<LParam>(images.Get()), item);
    if (FindScopeEntry(item)) NotifyComponent(*site, object.Get(), MMCN_SHOW, 1, item);
  }
  // A list the snap-in gave no columns gets a single Name column for the scope rows.
  if (auto* list = main_.list(); list && list->columns().empty()) list->InsertColumn(0, "Name", 150);
  // The scope children are listed after the snap-in has had MMCN_SHOW, as rows added at the end in
  // tree order.
  FillScopeRows(item);
}

void Console::FillScopeRows(HScopeItem item) {
  ui::TreeViewControl* tree = main_.tree();
  if (!tree || !FindScopeEntry(item)) return;
  const std::vector<ui::TreeItem> children = tree->Children(static_cast<ui::TreeItem>(item));
  for (ui::TreeItem c : children) {
    const ScopeEntry* child = FindScopeEntry(static_cast<HScopeItem>(c));
    // Children without a scope entry get no row.
    if (child) result_->AddScopeRow(static_cast<HScopeItem>(c), child->cookie, tree->ItemText(c), child->image);
  }
}

void Console::OnTreeDoubleClick(HScopeItem item) {
  const ScopeEntry* entry = FindScopeEntry(item);
  SnapinSite* site = entry ? FindSnapin(entry->snapin) : nullptr;
  if (!site) return;
  auto object = ScopeDataObject(item, CCT_SCOPE);
  // With no data object the double click counts as unhandled.
  const HRESULT hr = object ? NotifyComponent(*site, object.Get(), MMCN_DBLCLICK, 0, 0) : S_FALSE;
  // Any result other than S_OK, including S_FALSE and failures, toggles the item open or closed,
  // as long as it still exists.
  if (hr != S_OK && FindScopeEntry(item)) {
    // The default action: open or close the item.
    const ui::TreeNode* node = main_.tree() ? main_.tree()->Item(static_cast<ui::TreeItem>(item)) : nullptr;
    ExpandScopeItem(item, !(node && node->expanded));
  }
}

// A row that stands for a scope item selects that item. Other rows go to the owning component, and
// when it does not return S_OK and the default verb is Properties, the row's properties open.
void Console::OnResultDoubleClick(int row) {
  const ResultRow* r = result_->RowAt(row);
  if (!r) return;
  if (r->scope_item) {
    SelectScopeItem(r->scope);
    return;
  }
  SnapinSite* site = ResultOwner();
  auto object = ResultDataObject(row);
  if (!site || !object) return;
  const HRESULT hr = NotifyComponent(*site, object.Get(), MMCN_DBLCLICK, 0, 0);
  MmcVerb verb = MMC_VERB_NONE;
  verbs_->GetDefaultVerb(&verb);
  if (hr != S_OK && verb == MMC_VERB_PROPERTIES) {
    PrepareResultMenu(row);
    ShowActiveProperties();
  }
}

void Console::OnResultColumnClick(int column) {
  // Column clicks carry no data object, only the column index.
  if (SnapinSite* site = ResultOwner()) NotifyComponent(*site, nullptr, MMCN_COLUMN_CLICK, column, 0);
}

}  // namespace mconsole
