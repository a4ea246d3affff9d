#pragma once
// Win32 errors of resource lookups (public numbers), beside those of platform/base/status.h.
#include <cstdint>

namespace plat::res {

constexpr std::uint32_t ERROR_RESOURCE_DATA_NOT_FOUND = 1812;  // the module has no resources
constexpr std::uint32_t ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr std::uint32_t ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

}  // namespace plat::res
