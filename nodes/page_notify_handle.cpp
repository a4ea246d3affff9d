/*
 * Frees the held console notify handle on destruction, skipping a zero handle.
 */
#include "nodes/page_notify_handle.h"

#include "platform/mmc/property_change.h"

PageNotifyHandle::~PageNotifyHandle() {
  if (handle_) plat::mmc::MMCFreeNotifyHandle(handle_);
}
