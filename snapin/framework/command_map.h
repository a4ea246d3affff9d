#pragma once
// Command maps: a node class lists its context-menu commands and the handler of each. The
// handlers take a handled flag (set when the map calls them) and the owner the command came
// through.
#include <cstdint>
#include <span>

#include "platform/com/unknown.h"

template <class T>
struct SnapInCommand {
  std::int32_t id;
  HRESULT (T::*handler)(bool& handled, plat::com::IUnknown* owner);
};

// Calls the handler of `id`; S_OK without doing anything for an id not in the map.
template <class T>
HRESULT DispatchCommand(T* node, std::span<const SnapInCommand<T>> map, std::int32_t id,
                        plat::com::IUnknown* owner) {
  for (const SnapInCommand<T>& command : map) {
    if (command.id != id) continue;
    bool handled = true;
    return (node->*command.handler)(handled, owner);
  }
  return S_OK;
}
