/*
 * Keeps one process-wide map from handle numbers to console callbacks, under a mutex:
 * CreateNotifyHandle adds an entry, MMCPropertyChangeNotify looks one up and runs it, and
 * MMCFreeNotifyHandle removes it.
 */
#include "platform/mmc/property_change.h"

#include <map>
#include <mutex>

namespace plat::mmc {

namespace {

struct HandleTable {
  std::mutex mutex;
  std::map<std::intptr_t, std::function<void(LParam)>> targets;
  // Handles are handed out in order from here, so the first is 0x1000 and the next 0x1001.
  std::intptr_t next = 0x1000;
};

HandleTable& Table() {
  // Allocated once and never deleted, so the table outlives static destruction.
  static auto* table = new HandleTable();
  return *table;
}

}  // namespace

std::intptr_t CreateNotifyHandle(std::function<void(LParam param)> target) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  const std::intptr_t handle = table.next++;
  table.targets.emplace(handle, std::move(target));
  return handle;
}

HRESULT MMCPropertyChangeNotify(std::intptr_t handle, LParam param) {
  std::function<void(LParam)> target;
  {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.targets.find(handle);
    if (it == table.targets.end()) return E_INVALIDARG;
    target = it->second;
  }
  // Called without the lock: the console's answer may free or create handles.
  if (target) target(param);
  return S_OK;
}

HRESULT MMCFreeNotifyHandle(std::intptr_t handle) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.targets.erase(handle) ? S_OK : E_INVALIDARG;
}

}  // namespace plat::mmc
