/*
 * Maps the task allocator onto malloc, realloc and free, with UTF-16 string copies on top.
 */
#include "platform/com/task_memory.h"

#include <cstdlib>
#include <cstring>

namespace plat::com {

// A zero size is raised to one byte, so null from a call means only that memory ran out.
void* TaskMemAlloc(std::size_t size) { return std::malloc(size ? size : 1); }

void* TaskMemRealloc(void* block, std::size_t size) { return std::realloc(block, size ? size : 1); }

void TaskMemFree(void* block) { std::free(block); }

char16_t* TaskMemString(std::u16string_view text) {
  auto* copy = static_cast<char16_t*>(TaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
  if (!copy) return nullptr;
  if (!text.empty()) std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
  copy[text.size()] = u'\0';
  return copy;
}

}  // namespace plat::com
