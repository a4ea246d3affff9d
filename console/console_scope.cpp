// The scope namespace as snap-ins change it: inserting, deleting, changing and reading scope
// items, and expanding them. A snap-in may only touch its own items.
#include "console/console.h"

#include <algorithm>

#include "console/console_api.h"
#include "console/result_pane.h"
#include "platform/base/text.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

// Returns the stored entry for a handle, or nullptr when the handle was never inserted or has been
// removed. The pointer stays valid until that entry is erased from scope_.
const ScopeEntry* Console::FindScopeEntry(HScopeItem item) const {
  auto it = scope_.find(item);
  return it == scope_.end() ? nullptr : &it->second;
}

namespace {

// The entry of 'item' when it belongs to 'site'.
ScopeEntry* OwnEntry(std::map<HScopeItem, ScopeEntry>& scope, const SnapinSite& site, HScopeItem item) {
  // An unknown item and an item of another snap-in both give nullptr, so each caller rejects a
  // foreign handle with the same error it uses for a missing one.
  auto it = scope.find(item);
  return it != scope.end() && it->second.snapin == site.id ? &it->second : nullptr;
}

}  // namespace

// Starts from the stored text. When the item's text is called back, the snap-in's GetDisplayInfo
// is asked for SDI_STR with the item's cookie. A failed call, a null name or kMmcCallback keeps
// the stored text. An unknown item gives an empty string.
std::string Console::ScopeText(HScopeItem item) {
  const ScopeEntry* entry = FindScopeEntry(item);
  if (!entry) return {};
  SnapinSite* site = FindSnapin(entry->snapin);
  const bool is_static = site && site->static_item == item;
  std::string text = entry->text;
  // Callback items are inserted without stored text, so when the snap-in has no data object or
  // gives no name, their label stays empty unless the static-node fallback below applies.
  if (entry->text_callback && site && site->data) {
    ScopeDataItem info;
    info.mask = SDI_STR;
    info.lParam = entry->cookie;
    info.ID = item;
    HRESULT hr = Call([&] { return site->data->GetDisplayInfo(&info); });
    if (SUCCEEDED(hr) && info.displayname && info.displayname != kMmcCallback)
      text = Utf16ToUtf8(info.displayname);
  }
  // A static node without a text of its own shows the snap-in's name.
  if (text.empty() && is_static) text = site->name;
  return text;
}

// ScopeText is asked separately for the tree label and for the result title, so a callback item's
// snap-in is queried once or twice.
void Console::RefreshScopeText(HScopeItem item) {
  if (auto* tree = main_.tree()) tree->SetItemText(static_cast<ui::TreeItem>(item), ScopeText(item));
  if (item == shown_item_) main_.SetResultTitle(ScopeText(item));
}

// relativeID must be an item of this snap-in. It is the parent unless SDI_PREVIOUS or SDI_NEXT
// places the new item beside it. On success item->ID is set to the new handle.
HRESULT Console::InsertScopeItem(SnapinSite& site, ScopeDataItem* item) {
  ui::TreeViewControl* tree = main_.tree();
  if (!tree) return E_UNEXPECTED;
  const bool beside = (item->mask & (SDI_PREVIOUS | SDI_NEXT)) != 0;
  ScopeEntry* relative = OwnEntry(scope_, site, item->relativeID);
  if (!relative) return E_INVALIDARG;
  ui::TreeItem parent = static_cast<ui::TreeItem>(item->relativeID);
  // SDI_FIRST only matters when inserting as a child. When inserting beside an item, 'after' is
  // replaced below.
  ui::TreeItem after = (item->mask & SDI_FIRST) ? ui::kTreeFirst : ui::kTreeLast;
  if (beside) {
    parent = tree->Parent(static_cast<ui::TreeItem>(item->relativeID));
    if (parent == 0) return E_INVALIDARG;  // beside a static node: not the snap-in's place
    // SDI_PREVIOUS: the relative item comes just before the new one, so the new item goes after
    // it.
    if (item->mask & SDI_PREVIOUS) {
      after = static_cast<ui::TreeItem>(item->relativeID);
    } else {
      // SDI_NEXT: the relative item comes just after the new one, so the new item goes after the
      // relative item's previous sibling. With children A, B, C and relative B it goes after A.
      // With relative A there is no previous sibling, so it goes first.
      const ui::TreeItem before = tree->PrevSibling(static_cast<ui::TreeItem>(item->relativeID));
      after = before ? before : ui::kTreeFirst;
    }
  }
  ScopeEntry entry;
  entry.snapin = site.id;
  // Without SDI_PARAM the cookie is 0.
  entry.cookie = (item->mask & SDI_PARAM) ? item->lParam : 0;
  // The text is called back when SDI_STR is absent or the name is kMmcCallback. Such items store
  // no text and get their label from RefreshScopeText after they are recorded.
  entry.text_callback = !(item->mask & SDI_STR) || item->displayname == kMmcCallback;
  if (!entry.text_callback && item->displayname) entry.text = Utf16ToUtf8(item->displayname);
  ImageListObject* images = ScopeImagesFor(site);
  // Images are mapped through the snap-in's own scope image list. Without SDI_OPENIMAGE the open
  // image is the same as the closed one.
  entry.image = (item->mask & SDI_IMAGE) ? images->Map(item->nImage) : 0;
  entry.open_image = (item->mask & SDI_OPENIMAGE) ? images->Map(item->nOpenImage) : entry.image;
  const ui::TreeItem inserted = tree->InsertItem(parent, after, entry.text, entry.image, entry.open_image);
  // When the tree refuses the item, nothing is recorded and item->ID is left as it was.
  if (!inserted) return E_FAIL;
  // The tree item itself serves as the scope handle that the snap-in gets back.
  const HScopeItem handle = static_cast<HScopeItem>(inserted);
  tree->SetItemData(inserted, handle);
  // Without a count the item may have children until it is expanded.
  tree->SetChildrenHint(inserted, !(item->mask & SDI_CHILDREN) || item->cChildren > 0);
  // The entry must be in scope_ before RefreshScopeText, because ScopeText looks it up and gives
  // an empty label for unknown handles.
  scope_[handle] = entry;
  item->ID = handle;
  if (entry.text_callback) RefreshScopeText(handle);
  // A new child of the item in the result pane shows there too, in its place in the tree.
  if (static_cast<HScopeItem>(parent) == selected_ && main_.list() && main_.list()->visible()) {
    const std::vector<ui::TreeItem>& siblings = tree->Children(parent);
    // The row goes at the item's index among the tree children, so rows keep tree order. A new
    // item that became the second child is added as row 1.
    const auto position = std::find(siblings.begin(), siblings.end(), inserted) - siblings.begin();
    result_->AddScopeRow(handle, entry.cookie, tree->ItemText(inserted), entry.image, static_cast<int>(position));
  }
  return S_OK;
}

// Walks every descendant in the tree depth-first with an explicit stack, erasing each one's entry
// and clearing copied_ when it pointed there. Tree nodes are not deleted here, so callers must
// call this before deleting them, because the walk reads the tree's children. Without a tree,
// nothing is removed.
void Console::RemoveScopeEntries(HScopeItem item, bool including_item) {
  ui::TreeViewControl* tree = main_.tree();
  if (!tree) return;
  std::vector<ui::TreeItem> stack(tree->Children(static_cast<ui::TreeItem>(item)));
  while (!stack.empty()) {
    const ui::TreeItem t = stack.back();
    stack.pop_back();
    for (ui::TreeItem c : tree->Children(t)) stack.push_back(c);
    scope_.erase(static_cast<HScopeItem>(t));
    if (copied_ == static_cast<HScopeItem>(t)) copied_ = 0;
  }
  // The item itself loses its entry only when it is being deleted, not when just its children are.
  if (including_item) {
    scope_.erase(item);
    if (copied_ == item) copied_ = 0;
  }
}

// With delete_this the item and its whole subtree go. Without it only the children go and the item
// stays. The static item can lose its children but never itself.
HRESULT Console::DeleteScopeItem(SnapinSite& site, HScopeItem item, bool delete_this) {
  ui::TreeViewControl* tree = main_.tree();
  if (!tree || !OwnEntry(scope_, site, item)) return E_INVALIDARG;
  if (delete_this && item == site.static_item) return E_INVALIDARG;  // the console's own node
  // Move a selection inside the deleted part first, so nobody is asked about a gone item.
  for (ui::TreeItem t = static_cast<ui::TreeItem>(selected_); t; t = tree->Parent(t)) {
    if (static_cast<HScopeItem>(t) == item) {
      // If the item itself goes, the selection moves to its parent. If only its children go and
      // the selection is one of them, the selection moves to the item. A selection on the kept
      // item itself is left alone.
      if (delete_this || t != static_cast<ui::TreeItem>(item)) {
        const ui::TreeItem keep = delete_this ? tree->Parent(static_cast<ui::TreeItem>(item))
                                              : static_cast<ui::TreeItem>(item);
        tree->SelectItem(keep);
      }
      break;
    }
  }
  // Entries are removed while the tree nodes still exist, since RemoveScopeEntries walks them.
  RemoveScopeEntries(item, delete_this);
  if (delete_this) {
    tree->DeleteItem(static_cast<ui::TreeItem>(item));
  } else {
    // The children are copied first, because deleting each one changes the tree's list.
    const std::vector<ui::TreeItem> children = tree->Children(static_cast<ui::TreeItem>(item));
    for (ui::TreeItem c : children) tree->DeleteItem(c);
  }
  // The result pane no longer lists the deleted children.
  result_->RemoveScopeRows([this](HScopeItem scope) { return !FindScopeEntry(scope); });
  return S_OK;
}

// Only fields named in the mask change. SDI_STR with a null name stores an empty, non-callback
// text, which leaves a static node showing the snap-in's name. The label is refreshed whatever the
// mask.
HRESULT Console::SetScopeItem(SnapinSite& site, const ScopeDataItem* item) {
  ScopeEntry* entry = OwnEntry(scope_, site, item->ID);
  ui::TreeViewControl* tree = main_.tree();
  if (!entry || !tree) return E_INVALIDARG;
  const ui::TreeItem t = static_cast<ui::TreeItem>(item->ID);
  ImageListObject* images = ScopeImagesFor(site);
  if (item->mask & SDI_PARAM) entry->cookie = item->lParam;
  if (item->mask & SDI_IMAGE) entry->image = images->Map(item->nImage);
  if (item->mask & SDI_OPENIMAGE) entry->open_image = images->Map(item->nOpenImage);
  // The tree is always given both images together, even when only one of them changed.
  if (item->mask & (SDI_IMAGE | SDI_OPENIMAGE)) tree->SetItemImage(t, entry->image, entry->open_image);
  if (item->mask & SDI_CHILDREN) tree->SetChildrenHint(t, item->cChildren > 0);
  if (item->mask & SDI_STR) {
    entry->text_callback = item->displayname == kMmcCallback;
    entry->text = entry->text_callback || !item->displayname ? std::string() : Utf16ToUtf8(item->displayname);
  }
  RefreshScopeText(item->ID);
  return S_OK;
}

// Fills only the fields named in the mask. The text itself is never copied out.
HRESULT Console::GetScopeItem(SnapinSite& site, ScopeDataItem* item) {
  ScopeEntry* entry = OwnEntry(scope_, site, item->ID);
  ui::TreeViewControl* tree = main_.tree();
  if (!entry || !tree) return E_INVALIDARG;
  const ui::TreeItem t = static_cast<ui::TreeItem>(item->ID);
  if (item->mask & SDI_PARAM) item->lParam = entry->cookie;
  if (item->mask & SDI_IMAGE) item->nImage = entry->image;
  if (item->mask & SDI_OPENIMAGE) item->nOpenImage = entry->open_image;
  // Counts the children now in the tree, not the count given at insertion, so an item that has not
  // been expanded yet reports 0.
  if (item->mask & SDI_CHILDREN) item->cChildren = static_cast<int>(tree->Children(t).size());
  // nState is 1 when the tree node is expanded and 0 otherwise, including when the tree has no
  // node for it.
  if (item->mask & SDI_STATE) item->nState = tree->Item(t) && tree->Item(t)->expanded ? 1u : 0u;
  // The text stays the snap-in's (it is called back) or is given as it was set.
  if (item->mask & SDI_STR) item->displayname = entry->text_callback ? kMmcCallback : nullptr;
  return S_OK;
}

// kChild gives the first child, kNext the next sibling, and any other relation gives the parent.
// The outputs are zeroed first, so an S_FALSE result leaves both 0.
HRESULT Console::RelativeScopeItem(SnapinSite& site, HScopeItem item, int relation,
                                   HScopeItem* found, MmcCookie* cookie) {
  if (!found || !cookie) return E_POINTER;
  *found = 0;
  *cookie = 0;
  ui::TreeViewControl* tree = main_.tree();
  if (!tree || !OwnEntry(scope_, site, item)) return E_INVALIDARG;
  const ui::TreeItem t = static_cast<ui::TreeItem>(item);
  ui::TreeItem other = relation == ConsoleApi::kChild  ? tree->Child(t)
                       : relation == ConsoleApi::kNext ? tree->NextSibling(t)
                                                       : tree->Parent(t);
  // Only the snap-in's own items: the tree's top level belongs to the console.
  const ScopeEntry* entry = other ? OwnEntry(scope_, site, static_cast<HScopeItem>(other)) : nullptr;
  // S_FALSE covers both "no such item" and "an item that is not this snap-in's", for example the
  // parent of the static node.
  if (!entry) return S_FALSE;
  *found = static_cast<HScopeItem>(other);
  *cookie = entry->cookie;
  return S_OK;
}

// Callers check FindScopeEntry first, since scope_[] here would add an empty entry for an unknown
// handle.
HRESULT Console::SendExpand(HScopeItem item) {
  ScopeEntry* entry = &scope_[item];
  SnapinSite* site = FindSnapin(entry->snapin);
  // expand_sent makes MMCN_EXPAND go at most once per item. An item without a snap-in counts as
  // expanded.
  if (!site || entry->expand_sent) return S_OK;
  entry->expand_sent = true;
  auto object = ScopeDataObject(item, CCT_SCOPE);
  if (!object) return E_UNEXPECTED;
  HRESULT hr = NotifyData(*site, object.Get(), MMCN_EXPAND, 1, item);
  // E_NOTIMPL counts as done. Any other failure is reported and the flag is cleared, so the next
  // expansion asks again.
  if (FAILED(hr) && hr != E_NOTIMPL) {
    ReportFailure(site, "expand \"" + ScopeText(item) + "\"", hr);
    // The entry is looked up again because the snap-in's handler ran in between and may have
    // changed scope_.
    if (ScopeEntry* again = &scope_[item]) again->expand_sent = false;  // may be tried again
  }
  // When the expansion produced no children, the hint is cleared so the tree stops offering to
  // expand the item.
  if (auto* tree = main_.tree(); tree && tree->Children(static_cast<ui::TreeItem>(item)).empty())
    tree->SetChildrenHint(static_cast<ui::TreeItem>(item), false);
  return hr;
}

HRESULT Console::ExpandScopeItem(HScopeItem item, bool expand) {
  ui::TreeViewControl* tree = main_.tree();
  if (!tree || !FindScopeEntry(item)) return E_INVALIDARG;
  if (expand) {
    const HRESULT hr = SendExpand(item);
    // The snap-in may have deleted the item while handling MMCN_EXPAND. The tree is then left
    // untouched.
    if (!FindScopeEntry(item)) return E_UNEXPECTED;
    tree->Expand(static_cast<ui::TreeItem>(item), ui::ExpandAction::kExpand);
    // E_NOTIMPL from the snap-in is not passed on as a failure.
    return FAILED(hr) && hr != E_NOTIMPL ? hr : S_OK;
  }
  tree->Expand(static_cast<ui::TreeItem>(item), ui::ExpandAction::kCollapse);
  return S_OK;
}

HRESULT Console::SelectScopeItem(HScopeItem item) {
  ui::TreeViewControl* tree = main_.tree();
  if (!tree || !FindScopeEntry(item)) return E_INVALIDARG;
  // Open the way to it, as a user would have.
  for (ui::TreeItem p = tree->Parent(static_cast<ui::TreeItem>(item)); p; p = tree->Parent(p))
    tree->Expand(p, ui::ExpandAction::kExpand);
  // An item that is already selected is not selected again, so no selection notifications repeat.
  // Its ancestors are still opened.
  if (selected_ == item) return S_OK;
  return tree->SelectItem(static_cast<ui::TreeItem>(item)) ? S_OK : E_FAIL;
}

// Collapsing sends nothing. Items without an entry are ignored.
void Console::OnTreeExpanding(HScopeItem item, bool expand) {
  if (expand && FindScopeEntry(item)) SendExpand(item);
}

}  // namespace mconsole
