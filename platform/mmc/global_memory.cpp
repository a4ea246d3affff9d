/*
 * Stands in for movable memory handles. Each handle is a heap GlobalBlock holding a zero-filled
 * byte vector and a lock count. A set of live blocks, guarded by one mutex, lets every call refuse
 * a null, foreign or freed handle. Lock hands out the vector's storage and counts locks. Free
 * takes the block out of the set before deleting it, so a second Free of the same handle is
 * refused.
 */
#include "platform/mmc/global_memory.h"

#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

namespace plat::mmc {

struct GlobalBlock {
  std::vector<std::uint8_t> bytes;
  int locks = 0;
};

namespace {

// Live blocks, so that a stale or foreign handle is refused instead of used.
std::mutex g_mutex;
std::unordered_set<GlobalBlock*>& Live() {
  static auto* live = new std::unordered_set<GlobalBlock*>();
  return *live;
}

bool Known(HGlobal block) { return block && Live().count(block) > 0; }

}  // namespace

HGlobal GlobalAlloc(std::uint32_t, std::size_t size) {
  auto* block = new (std::nothrow) GlobalBlock;
  if (!block) return nullptr;
  try {
    block->bytes.assign(size, 0);
    // The mutex guards only the live set; the new block is not yet reachable by any other thread
    // while it is filled.
    std::lock_guard lock(g_mutex);
    Live().insert(block);
  } catch (const std::bad_alloc&) {
    delete block;
    return nullptr;
  }
  return block;
}

HGlobal GlobalReAlloc(HGlobal block, std::size_t size, std::uint32_t) {
  std::lock_guard lock(g_mutex);
  if (!Known(block)) return nullptr;
  try {
    // The handle stays the same block; only its vector changes size, and added bytes are zero.
    block->bytes.resize(size, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return block;
}

void* GlobalLock(HGlobal block) {
  std::lock_guard lock(g_mutex);
  if (!Known(block)) return nullptr;
  ++block->locks;
  // A locked empty block still gives a usable (non-null) address.
  return block->bytes.empty() ? static_cast<void*>(block) : block->bytes.data();
}

bool GlobalUnlock(HGlobal block) {
  std::lock_guard lock(g_mutex);
  if (!Known(block) || block->locks == 0) return false;
  // True while locks remain: a block locked twice gives true on the first unlock and false on the
  // second. An unlock with no lock outstanding also gives false.
  return --block->locks > 0;
}

std::size_t GlobalSize(HGlobal block) {
  std::lock_guard lock(g_mutex);
  return Known(block) ? block->bytes.size() : 0;
}

HGlobal GlobalFree(HGlobal block) {
  {
    std::lock_guard lock(g_mutex);
    // An unknown handle comes back unchanged as the failure signal; only a known block is removed
    // and deleted.
    if (!Known(block)) return block;
    Live().erase(block);
  }
  delete block;
  return nullptr;
}

}  // namespace plat::mmc
