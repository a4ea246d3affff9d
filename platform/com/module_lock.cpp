#include "platform/com/module_lock.h"

#include <atomic>

namespace plat::com {
namespace {

std::atomic<long> g_lock_count{0};

}  // namespace

void ModuleAddRef() { g_lock_count.fetch_add(1, std::memory_order_relaxed); }

bool ModuleRelease() {
  long count = g_lock_count.load(std::memory_order_relaxed);
  do {
    // Going below zero would later let the module unload under a live object.
    if (count <= 0) return false;
  } while (!g_lock_count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
  return true;
}

long ModuleLockCount() { return g_lock_count.load(std::memory_order_acquire); }

HRESULT ModuleCanUnloadNow() { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

}  // namespace plat::com
