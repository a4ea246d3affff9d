#pragma once
// The task allocator: memory one side allocates and the other frees, e.g. strings a module
// returns to its host. Every module and the host share the process's C heap, so a block from
// any of them may be freed by any other.
#include <cstddef>
#include <string_view>

namespace plat::com {

// Null when the memory is not available (callers answer E_OUTOFMEMORY).
void* TaskMemAlloc(std::size_t size);
void* TaskMemRealloc(void* block, std::size_t size);
// Null is allowed and does nothing.
void TaskMemFree(void* block);

// A zero-terminated copy of text in task memory, or null when out of memory.
char16_t* TaskMemString(std::u16string_view text);

}  // namespace plat::com
