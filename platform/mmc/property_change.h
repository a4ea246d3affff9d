#pragma once
// The change-notification handle of a property sheet: the console makes one per sheet and
// hands it to the snap-in's CreatePropertyPages; a page calls MMCPropertyChangeNotify when it
// applied a change, and the console passes 'param' on as MMCN_PROPERTY_CHANGE. Handles are
// checked: a stale or made-up handle gives E_INVALIDARG rather than a call into nowhere.
#include <cstdint>
#include <functional>

#include "platform/base/status.h"
#include "platform/mmc/mmc_types.h"

namespace plat::mmc {

// Console side: a handle that runs 'target' for each notification, until it is freed.
std::intptr_t CreateNotifyHandle(std::function<void(LParam param)> target);

// Snap-in side.
HRESULT MMCPropertyChangeNotify(std::intptr_t handle, LParam param);
HRESULT MMCFreeNotifyHandle(std::intptr_t handle);

}  // namespace plat::mmc
