#pragma once
// The registry operations whose results depend on the caller's text width, with results as
// strings; the public calls copy these into the caller's buffers.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/key_tree.h"
#include "platform/registry/registry.h"

namespace plat::reg::detail {

std::uint32_t EnumKeyEntry(HKEY key, std::uint32_t index, std::string* name,
                           std::string* class_name, std::uint64_t* last_write_time);
std::uint32_t EnumValueEntry(HKEY key, std::uint32_t index, Width width, std::string* name,
                             std::uint32_t* type, std::string* data);
// Lengths measured in code units of the width; the class is returned as UTF-8.
std::uint32_t QueryKeyInfo(HKEY key, Width width, KeyInfo* info);
std::uint32_t QueryValueData(HKEY key, std::string_view name, Width width, std::uint32_t* type,
                             std::string* data);
std::uint32_t SetValueData(HKEY key, std::string_view name, std::uint32_t type,
                           std::string_view data, Width width);

}  // namespace plat::reg::detail
