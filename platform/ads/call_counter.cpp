/*
 * Keeps one process-wide atomic counter per request kind: CountDirectoryCall bumps one, and
 * DirectoryCalls reads all four. Relaxed ordering orders nothing else, so the four loads are
 * separate reads, and a snapshot taken while other threads send requests may mix moments.
 */
#include "platform/ads/call_counter.h"

#include <atomic>

namespace plat::ads {
namespace {

std::atomic<std::uint64_t> binds{0}, reads{0}, searches{0}, writes{0};

}  // namespace

void CountDirectoryCall(DirectoryCall call) {
  switch (call) {
    case DirectoryCall::kBind: binds.fetch_add(1, std::memory_order_relaxed); break;
    case DirectoryCall::kRead: reads.fetch_add(1, std::memory_order_relaxed); break;
    case DirectoryCall::kSearch: searches.fetch_add(1, std::memory_order_relaxed); break;
    case DirectoryCall::kWrite: writes.fetch_add(1, std::memory_order_relaxed); break;
  }
}

DirectoryCallCounts DirectoryCalls() {
  return {binds.load(std::memory_order_relaxed), reads.load(std::memory_order_relaxed),
          searches.load(std::memory_order_relaxed), writes.load(std::memory_order_relaxed)};
}

}  // namespace plat::ads
