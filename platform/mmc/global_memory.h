#pragma once
// Movable memory blocks: what a data object writes into when the console hands it a memory
// medium. A block is named by a handle; its bytes are reached between GlobalLock and
// GlobalUnlock. Handles from another allocator, or already freed, are refused, never used.
#include <cstddef>
#include <cstdint>

namespace plat::mmc {

struct GlobalBlock;
using HGlobal = GlobalBlock*;

constexpr std::uint32_t GMEM_FIXED = 0x0;
constexpr std::uint32_t GMEM_MOVEABLE = 0x2;
constexpr std::uint32_t GMEM_ZEROINIT = 0x40;
constexpr std::uint32_t GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null when out of memory. A size of 0 gives an empty block.
HGlobal GlobalAlloc(std::uint32_t flags, std::size_t size);
// A new size for the block, keeping its bytes (new bytes are zero). Null on failure, the old
// block then stays as it was.
HGlobal GlobalReAlloc(HGlobal block, std::size_t size, std::uint32_t flags);
// Null for an unknown handle.
void* GlobalLock(HGlobal block);
bool GlobalUnlock(HGlobal block);
// 0 for an unknown handle.
std::size_t GlobalSize(HGlobal block);
// Returns null on success, the handle when it is unknown.
HGlobal GlobalFree(HGlobal block);

}  // namespace plat::mmc
