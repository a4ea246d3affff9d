#pragma once
// The module's lock count: live objects plus server locks. Each module (and the host program)
// holding its own copy of this library has its own count, which its DllCanUnloadNow answers from.
#include <cstdint>

#include "platform/base/status.h"

namespace plat::com {

void ModuleAddRef();
// Never takes the count below zero; returns false for an unbalanced release.
bool ModuleRelease();
long ModuleLockCount();
// S_OK when nothing keeps the module loaded, else S_FALSE.
HRESULT ModuleCanUnloadNow();

}  // namespace plat::com
