/*
 * Pairs each object's PushBusy at construction with exactly one PopBusy, whichever comes first.
 */
#include "platform/ui/wait_cursor.h"

#include "platform/ui/window_system.h"

namespace plat::ui {

WaitCursor::WaitCursor() { WindowSystem::Get().PushBusy(); }

WaitCursor::~WaitCursor() { Restore(); }

void WaitCursor::Restore() {
  if (!active_) return;
  active_ = false;
  WindowSystem::Get().PopBusy();
}

}  // namespace plat::ui
