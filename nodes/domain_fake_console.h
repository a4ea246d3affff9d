/*
 * Fakes the console's scope namespace as an in-memory tree keyed by HScopeItem. InsertItem and
 * DeleteItem keep each item's parent, cookie and ordered children. An item's node is recovered
 * from its cookie only while it is still a live CSnapInItem. Paths and Find read the tree back
 * through the nodes' display names, so tests compare it as strings. The same object answers as
 * IConsole2 and as the ISnapInOwner a node asks for its console. Other calls either succeed doing
 * nothing or return E_NOTIMPL.
 */
#pragma once
// A console that only keeps a scope tree, for the domain and OU nodes' tests and benchmark: the
// nodes insert and delete their items in it and find it through an owner, as in the console
// host, without windows. The tree reads as paths of the nodes' display names.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/com/com_object.h"
#include "platform/mmc/console_interfaces.h"
#include "snapin/framework/snapin_item.h"
#include "snapin/framework/snapin_owner.h"

namespace nodes_testing {

class FakeConsole
    : public plat::com::ComObject<plat::mmc::IConsole2, plat::mmc::IConsoleNameSpace2, ISnapInOwner> {
 public:
  // The item everything is inserted below at first (the root's).
  static constexpr plat::mmc::HScopeItem kTop = 1;

  // kTop exists from the start with no parent, so the first inserts have an item to go under.
  FakeConsole() { items_[kTop] = {}; }

  // Every item below `item`, depth first, as "name/name/...".
  std::vector<std::string> Paths(plat::mmc::HScopeItem item = kTop) const {
    std::vector<std::string> out;
    Collect(item, "", &out);
    return out;
  }
  // The node of an item (null when it is gone or not a live node).
  CSnapInItem* NodeOf(plat::mmc::HScopeItem item) const {
    auto it = items_.find(item);
    // IsLive is checked before the cast, so an item whose node has been destroyed reads as null,
    // and as "<gone>" in paths.
    if (it == items_.end() || !CSnapInItem::IsLive(reinterpret_cast<const void*>(it->second.cookie))) return nullptr;
    return reinterpret_cast<CSnapInItem*>(it->second.cookie);
  }
  // The item shown at a path of display names below kTop; 0 when there is none.
  plat::mmc::HScopeItem Find(const std::string& path) const {
    plat::mmc::HScopeItem item = kTop;
    std::size_t start = 0;
    // Splits at '/'. For "A/B", "A" is matched among kTop's children, then "B" among A's, and the
    // npos slash ends the loop. `<=` means an empty path or a trailing slash looks for a child
    // with an empty name.
    while (start <= path.size()) {
      const std::size_t slash = path.find('/', start);
      const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      const auto& children = items_.at(item).children;
      auto it = std::find_if(children.begin(), children.end(), [&](plat::mmc::HScopeItem c) { return Name(c) == part; });
      if (it == children.end()) return 0;
      item = *it;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return item;
  }
  // Minus one for kTop, which DeleteItem never removes, so this counts only the items the nodes
  // inserted.
  std::size_t item_count() const { return items_.size() - 1; }

  // IConsoleNameSpace2
  HRESULT InsertItem(plat::mmc::ScopeDataItem* item) override {
    using namespace plat::mmc;
    if (!item) return E_POINTER;
    auto parent = items_.find(item->relativeID);
    // Only appending under a known parent is supported. An unknown parent, or placement beside a
    // sibling with SDI_PREVIOUS or SDI_NEXT, is refused.
    if (parent == items_.end() || (item->mask & (SDI_PREVIOUS | SDI_NEXT))) return E_INVALIDARG;
    // Ids start after kTop and are never reused, so a deleted item's handle never names a later
    // item.
    const HScopeItem id = next_++;
    // Without SDI_PARAM the cookie is stored as 0.
    items_[id] = {item->relativeID, (item->mask & SDI_PARAM) ? item->lParam : 0, {}};
    auto& siblings = items_[item->relativeID].children;
    // SDI_FIRST puts the item before its siblings; otherwise it goes last. This is the order Paths
    // reports.
    if (item->mask & SDI_FIRST) {
      siblings.insert(siblings.begin(), id);
    } else {
      siblings.push_back(id);
    }
    item->ID = id;
    return S_OK;
  }
  HRESULT DeleteItem(plat::mmc::HScopeItem item, bool delete_this) override {
    auto it = items_.find(item);
    if (it == items_.end()) return E_INVALIDARG;
    // The children are copied first because each recursive call erases itself from this very
    // vector.
    for (plat::mmc::HScopeItem child : std::vector(it->second.children)) DeleteItem(child, true);
    // With `delete_this` false only the children go. kTop is never erased, so it always stays in
    // the map.
    if (delete_this && item != kTop) {
      auto& siblings = items_[it->second.parent].children;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
      items_.erase(item);
    }
    return S_OK;
  }
  HRESULT SetItem(plat::mmc::ScopeDataItem*) override { return S_OK; }
  HRESULT GetItem(plat::mmc::ScopeDataItem*) override { return E_NOTIMPL; }
  HRESULT GetChildItem(plat::mmc::HScopeItem, plat::mmc::HScopeItem*, plat::mmc::MmcCookie*) override {
    return E_NOTIMPL;
  }
  HRESULT GetNextItem(plat::mmc::HScopeItem, plat::mmc::HScopeItem*, plat::mmc::MmcCookie*) override {
    return E_NOTIMPL;
  }
  HRESULT GetParentItem(plat::mmc::HScopeItem, plat::mmc::HScopeItem*, plat::mmc::MmcCookie*) override {
    return E_NOTIMPL;
  }
  HRESULT Expand(plat::mmc::HScopeItem) override { return E_NOTIMPL; }

  // IConsole2
  HRESULT SetHeader(plat::mmc::IHeaderCtrl*) override { return S_OK; }
  HRESULT SetToolbar(plat::com::IUnknown*) override { return S_OK; }
  HRESULT QueryResultView(plat::com::IUnknown**) override { return E_NOTIMPL; }
  HRESULT QueryScopeImageList(plat::mmc::IImageList**) override { return E_NOTIMPL; }
  HRESULT QueryResultImageList(plat::mmc::IImageList**) override { return E_NOTIMPL; }
  HRESULT UpdateAllViews(plat::mmc::IDataObject*, plat::mmc::LParam, std::intptr_t) override { return S_OK; }
  HRESULT MessageBox(const char16_t*, const char16_t*, std::uint32_t, int*) override { return E_NOTIMPL; }
  HRESULT QueryConsoleVerb(plat::mmc::IConsoleVerb**) override { return E_NOTIMPL; }
  HRESULT SelectScopeItem(plat::mmc::HScopeItem) override { return S_OK; }
  HRESULT GetMainWindow(plat::ui::Hwnd* window) override {
    if (window) *window = plat::ui::kNoWindow;
    return S_OK;
  }
  HRESULT Expand(plat::mmc::HScopeItem, bool) override { return E_NOTIMPL; }
  HRESULT IsTaskpadViewPreferred() override { return S_FALSE; }
  HRESULT SetStatusText(const char16_t*) override { return S_OK; }

  // ISnapInOwner: the owner a command comes through.
  HRESULT GetOwnerConsole(plat::mmc::IConsole** console) override {
    if (!console) return E_POINTER;
    // The returned pointer carries its own reference for the caller to release, as COM
    // out-parameters require.
    AddRef();
    *console = this;
    return S_OK;
  }
  HRESULT GetOwnerHeader(plat::mmc::IHeaderCtrl**) override { return E_FAIL; }

  // The ISnapInOwner face, which nodes are handed as their owner and ask for the console.
  plat::com::IUnknown* owner() { return static_cast<ISnapInOwner*>(this); }
  plat::mmc::IConsole* console() { return this; }

 private:
  struct Item {
    plat::mmc::HScopeItem parent = 0;
    plat::mmc::MmcCookie cookie = 0;
    std::vector<plat::mmc::HScopeItem> children;
  };

  std::string Name(plat::mmc::HScopeItem item) const {
    const CSnapInItem* node = NodeOf(item);
    // "<gone>" stands for an item whose node is missing or no longer live, so it still shows in
    // paths.
    return node ? plat::Utf16ToUtf8(node->display_name()) : "<gone>";
  }
  void Collect(plat::mmc::HScopeItem item, const std::string& prefix, std::vector<std::string>* out) const {
    // Depth first: each child is listed, then its whole subtree, then the next sibling.
    for (plat::mmc::HScopeItem child : items_.at(item).children) {
      const std::string path = prefix + Name(child);
      out->push_back(path);
      Collect(child, path + "/", out);
    }
  }

  std::map<plat::mmc::HScopeItem, Item> items_;
  plat::mmc::HScopeItem next_ = kTop + 1;
};

}  // namespace nodes_testing
