#include "snapin/framework/snapin_item.h"

#include <mutex>
#include <set>

namespace {

// The nodes alive in this module: a cookie or data object from the console is used only when
// it names one of them, never a node already gone or an address from elsewhere.
struct LiveNodes {
  std::mutex mutex;
  std::set<const void*> nodes;
};

LiveNodes& Live() {
  static LiveNodes* live = new LiveNodes;  // outlives every node, also at process exit
  return *live;
}

}  // namespace

CSnapInItem::CSnapInItem() {
  std::lock_guard lock(Live().mutex);
  Live().nodes.insert(this);
}

CSnapInItem::~CSnapInItem() {
  std::lock_guard lock(Live().mutex);
  Live().nodes.erase(this);
}

bool CSnapInItem::IsLive(const void* node) {
  if (!node) return false;
  std::lock_guard lock(Live().mutex);
  return Live().nodes.count(node) != 0;
}

CSnapInItem* CSnapInItem::FromCookie(plat::mmc::MmcCookie cookie, CSnapInItem* root) {
  if (cookie == 0) return root;
  auto* node = reinterpret_cast<CSnapInItem*>(cookie);
  return IsLive(node) ? node : nullptr;
}

HRESULT CSnapInItem::InsertScopeItem(plat::mmc::IConsoleNameSpace* name_space, plat::mmc::HScopeItem parent,
                                     std::uint32_t position) {
  if (!name_space) return E_POINTER;
  plat::mmc::ScopeDataItem item = scope_item_;
  item.mask |= position;
  item.relativeID = parent;
  item.ID = 0;
  const HRESULT hr = name_space->InsertItem(&item);
  if (SUCCEEDED(hr)) scope_item_.ID = item.ID;
  return hr;
}
