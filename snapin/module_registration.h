#pragma once
// What DllRegisterServer and DllUnregisterServer do: each creatable class's registry entries
// in class-table order (stopping at the first failure), then the type library.
#include <filesystem>

#include "platform/base/status.h"

HRESULT RegisterVEVuzad(const std::filesystem::path& module);
HRESULT UnregisterVEVuzad(const std::filesystem::path& module);
