/*
 * Keeps every window in a handle-keyed map, links children to parents and top-level windows to a
 * creation-order list, and routes messages, input and modal runs through one process-wide
 * instance. A top-level window reaches the display whole when Show first publishes it. After that,
 * Add queues new children in created_ and MarkChanged queues changed windows in changed_, and
 * FlushChanges sends both in one batch. Destroyed windows move to graveyard_ and are freed only
 * when dispatch_depth_ is zero, so code still inside a handler or HandleInput keeps a valid
 * object. RunModal loops on PumpOne, which runs posted tasks first, flushes changes, then waits
 * for one input event from the display.
 */
#include "platform/ui/window_system.h"

#include <algorithm>

#include "platform/ui/message_map.h"

namespace plat::ui {

// A function-local static, built on the first call and shared by the whole process.
WindowSystem& WindowSystem::Get() {
  static WindowSystem instance;
  return instance;
}

// Returning the previous display lets a caller, such as a test display, put it back when done.
Display* WindowSystem::SetDisplay(Display* display) {
  Display* previous = display_;
  display_ = display;
  return previous;
}

// Returns kNoWindow for a null window or an unknown parent. Handles come from next_handle_ in
// increasing order.
Hwnd WindowSystem::Add(std::unique_ptr<Window> window, Hwnd parent, Hwnd owner) {
  if (!window) return kNoWindow;
  if (parent != kNoWindow && !Find(parent)) return kNoWindow;
  const Hwnd h = next_handle_++;
  Window& w = *window;
  w.handle_ = h;
  w.parent_ = parent;
  // Only top-level windows keep an owner, and it is raised to the owner's top-level window. For
  // example, a dialog whose owner is given as a button inside frame F gets F as owner. Children
  // never get an owner.
  w.owner_ = parent == kNoWindow && owner != kNoWindow ? TopLevelOf(owner) : kNoWindow;
  windows_[h] = std::move(window);
  if (parent != kNoWindow) {
    Find(parent)->children_.push_back(h);
    Window* top = Find(TopLevelOf(parent));
    // Children of an unpublished top-level window are not queued, because Publish later sends the
    // whole tree in one WindowCreated.
    if (top && top->published_) created_.push_back(h);
  } else {
    top_levels_.push_back(h);
  }
  return h;
}

// Destroyed windows are erased from windows_, so their handles give nullptr here.
Window* WindowSystem::Find(Hwnd window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.get();
}

// Searches only direct children and returns the first match in creation order.
Hwnd WindowSystem::ChildById(Hwnd parent, std::uint32_t id) const {
  const Window* p = Find(parent);
  if (!p) return kNoWindow;
  for (Hwnd c : p->children_) {
    const Window* w = Find(c);
    if (w && w->id_ == id) return c;
  }
  return kNoWindow;
}

// Follows parent links upward. The result is kNoWindow when the window, or any parent on the way,
// is unknown.
Hwnd WindowSystem::TopLevelOf(Hwnd window) const {
  const Window* w = Find(window);
  while (w && w->parent_ != kNoWindow) w = Find(w->parent_);
  return w ? w->handle_ : kNoWindow;
}

// Returns a copy, so callers may destroy windows while they iterate over it.
std::vector<Hwnd> WindowSystem::TopLevelWindows() const { return top_levels_; }

// The order of choice is the innermost modal window, then last_shown_ if it is still visible and
// enabled, then the newest visible, enabled top-level window.
Hwnd WindowSystem::ActiveWindow() const {
  if (!modal_stack_.empty()) return modal_stack_.back();
  if (const Window* w = Find(last_shown_); w && w->visible_ && w->enabled_) return last_shown_;
  for (auto it = top_levels_.rbegin(); it != top_levels_.rend(); ++it) {
    const Window* w = Find(*it);
    if (w && w->visible_ && w->enabled_) return *it;
  }
  return kNoWindow;
}

// Handles that are unknown or not top-level are ignored. Only the first Show publishes the window;
// later calls just make it visible and resend the stack.
void WindowSystem::Show(Hwnd top) {
  Window* w = Find(top);
  if (!w || !w->is_top_level()) return;
  w->SetVisible(true);
  last_shown_ = top;
  if (!w->published_) Publish(*w);
  PublishStack();
}

void WindowSystem::Publish(Window& top) {
  top.published_ = true;
  // The display gets the whole window now; earlier changes are part of it.
  std::erase_if(changed_, [&](Hwnd h) { return TopLevelOf(h) == top.handle_; });
  // Queued children are dropped for the same reason: the top-level WindowCreated already covers
  // them.
  std::erase_if(created_, [&](Hwnd h) { return TopLevelOf(h) == top.handle_; });
  if (display_) display_->WindowCreated(top);
}

// Called after a show, after a modal run ends and after a top-level window is removed, so the
// display always learns the active window.
void WindowSystem::PublishStack() {
  if (display_) display_->StackChanged(modal_stack_, ActiveWindow());
}

// Also returns false for a window already being destroyed, so a Destroy call made from that
// window's own destroy handler does nothing.
bool WindowSystem::Destroy(Hwnd window) {
  Window* w = Find(window);
  if (!w || w->destroying_) return false;
  DestroyTree(window, true);
  // Windows are freed only outside every dispatch. Inside one they wait in graveyard_ until a
  // later clear.
  if (dispatch_depth_ == 0) graveyard_.clear();
  return true;
}

// notify_display is true only at the root of the tree being destroyed. The recursion passes false,
// so the display gets one WindowDestroyed for the whole subtree.
void WindowSystem::DestroyTree(Hwnd window, bool notify_display) {
  Window* w = Find(window);
  if (!w || w->destroying_) return;
  // Set before anything else, so recursive calls and re-entrant Destroy calls stop at the check
  // above.
  w->destroying_ = true;
  // The handler sees the destroy message while its controls still exist.
  Send(window, Message{MessageKind::kDestroy, window});
  // A copy is needed: each child's DestroyTree erases itself from this vector.
  const std::vector<Hwnd> children = w->children_;
  for (Hwnd c : children) DestroyTree(c, false);
  const Hwnd top = TopLevelOf(window);
  const Window* top_window = Find(top);
  if (notify_display && display_ && top_window && top_window->published_) {
    // Children added since the last flush were never sent.
    if (std::find(created_.begin(), created_.end(), window) == created_.end()) {
      display_->WindowDestroyed(window);
    }
  }
  // The handler is detached before WindowGone, so any later Send to this window finds no handler
  // and returns 0.
  if (MessageMap* h = w->handler_) {
    w->handler_ = nullptr;
    h->WindowGone(window);
  }
  if (w->parent_ != kNoWindow) {
    if (Window* p = Find(w->parent_)) {
      std::erase(p->children_, window);
      // If the top-level window's focus was on this control, it is reset so it cannot name a dead
      // handle.
      if (Window* t = Find(top); t && t->focus_ == window) t->focus_ = kNoWindow;
    }
  } else {
    std::erase(top_levels_, window);
  }
  // Queued updates for the window are dropped, so FlushChanges never sends it.
  changed_.erase(window);
  std::erase(created_, window);
  end_results_.erase(window);
  if (last_shown_ == window) last_shown_ = kNoWindow;
  auto it = windows_.find(window);
  // The object moves to graveyard_ instead of being freed, so w stays valid for the check below
  // and for any caller up the stack.
  graveyard_.push_back(std::move(it->second));
  windows_.erase(it);
  // Only removing a top-level window can change the modal stack or the active window.
  if (w->parent_ == kNoWindow) PublishStack();
}

// Copied because each Destroy call erases its entry from top_levels_.
void WindowSystem::DestroyAll() {
  const std::vector<Hwnd> tops = top_levels_;
  for (Hwnd t : tops) Destroy(t);
  // A modal loop still on the stack finds its window gone at its next check and returns
  // kModalFailed.
  modal_stack_.clear();
  end_results_.clear();
  busy_count_ = 0;
  if (dispatch_depth_ == 0) graveyard_.clear();
}

// dispatch_depth_ counts nested handling. The graveyard is cleared only when it is back at zero.
std::intptr_t WindowSystem::Send(Hwnd window, const Message& message) {
  Window* w = Find(window);
  if (!w || !w->handler_) return 0;
  ++dispatch_depth_;
  const std::intptr_t result = w->handler_->Dispatch(message);
  --dispatch_depth_;
  return result;
}

std::intptr_t WindowSystem::SendCommand(Hwnd window, std::uint32_t id, int code, Hwnd from) {
  return Send(window, Message{MessageKind::kCommand, window, id, code, from});
}

std::intptr_t WindowSystem::SendNotify(Hwnd window, std::uint32_t id, int code,
                                       const NotifyInfo& info, Hwnd from) {
  return Send(window, Message{MessageKind::kNotify, window, id, code, from, &info});
}

// Returns kModalFailed for an unknown or non-top-level window, for one already running, or when
// the display fails. Otherwise it returns the EndModal result.
int WindowSystem::RunModal(Hwnd top) {
  Window* w = Find(top);
  if (!w || !w->is_top_level()) return kModalFailed;
  if (auto it = end_results_.find(top); it != end_results_.end()) {
    // Ended before it was ever shown (e.g. while it initialised).
    const int result = it->second;
    end_results_.erase(it);
    return result;
  }
  if (std::find(modal_stack_.begin(), modal_stack_.end(), top) != modal_stack_.end()) {
    return kModalFailed;  // already running
  }
  // The owner takes no input while its modal window runs.
  const Hwnd owner = w->owner_;
  bool reenable_owner = false;
  // The owner is re-enabled afterwards only if this run disabled it. An owner that was already
  // disabled stays disabled.
  if (Window* o = Find(owner); o && o->enabled_) {
    o->SetEnabled(false);
    reenable_owner = true;
  }
  modal_stack_.push_back(top);
  // Show also reports the stack, which now has one more entry.
  Show(top);

  int result = kModalFailed;
  while (true) {
    // Checked before each pump, so an EndModal made by a handler in the last round ends the loop
    // before it waits for input again.
    if (auto it = end_results_.find(top); it != end_results_.end()) {
      result = it->second;
      end_results_.erase(it);
      break;
    }
    if (!Find(top)) break;  // destroyed under the loop
    // When the display fails, every nested run sees the failure in turn and returns kModalFailed.
    if (!PumpOne()) break;
  }

  std::erase(modal_stack_, top);
  if (reenable_owner) {
    if (Window* o = Find(owner)) o->SetEnabled(true);
  }
  // The owner becomes last_shown_, so ActiveWindow returns to it once the stack is empty.
  if (Find(owner)) last_shown_ = owner;
  PublishStack();
  FlushChanges();
  return result;
}

// Only records the result, and a later call for the same window replaces it. The loop picks it up
// at its next check; if no run has started, the next RunModal returns it at once.
bool WindowSystem::EndModal(Hwnd top, int result) {
  if (!Find(top)) return false;
  end_results_[top] = result;
  return true;
}

// An empty function is dropped.
void WindowSystem::Post(std::function<void()> task) {
  if (task) posted_.Post(std::move(task));
}

// The depth is raised while the tasks run, so a window a task destroys stays in the graveyard
// until the batch is over.
std::size_t WindowSystem::RunPosted() {
  std::deque<TaskQueue::Task> tasks = posted_.Take();
  ++dispatch_depth_;
  for (TaskQueue::Task& task : tasks) task();
  --dispatch_depth_;
  return tasks.size();
}

// The deadline is fixed at the start. With a 20 ms timeout, each round runs tasks, flushes, tests
// done, then waits on the queue for the time left, and returns false once nothing is left. It
// never waits for display input.
bool WindowSystem::RunPostedUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    RunPosted();
    FlushChanges();
    if (done()) return true;
    // duration_cast truncates, so less than one millisecond left counts as 0 and ends the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    posted_.WaitFor(left);
  }
}

bool WindowSystem::PumpOne() {
  // Only the outermost loop can free destroyed windows here; a nested loop leaves them for later.
  if (dispatch_depth_ == 0) graveyard_.clear();
  // Work handed over by other threads comes before input; the loop's condition is checked
  // again after it.
  if (RunPosted() > 0) return true;
  // The display gets every pending update before the user can act on it.
  FlushChanges();
  if (!display_) return false;
  InputEvent event;
  switch (display_->WaitForInput(event)) {
    case InputWait::kEvent:
      DeliverInput(event);
      return true;
    // Returned when the wait woke for posted work. The loop rechecks its condition, and the next
    // PumpOne runs the tasks.
    case InputWait::kRetry:
      return true;
    case InputWait::kFailed:
    case InputWait::kGone:
      return false;
  }
  // Reached only for a value outside the enum.
  return false;
}

bool WindowSystem::AcceptsInput(Hwnd window) const {
  const Window* w = Find(window);
  if (!w) return false;
  const Hwnd top = TopLevelOf(window);
  if (!modal_stack_.empty() && top != modal_stack_.back()) return false;
  // Walks from the window up to its top-level window. Any hidden, disabled or dying window on the
  // way refuses the input.
  for (const Window* cur = w; cur; cur = cur->parent_ ? Find(cur->parent_) : nullptr) {
    if (!cur->visible_ || !cur->enabled_ || cur->destroying_) return false;
  }
  return true;
}

bool WindowSystem::DeliverInput(const InputEvent& event) {
  if (!AcceptsInput(event.window)) return false;
  ++dispatch_depth_;
  // AcceptsInput has proved the window exists. The raised depth keeps it and its top-level window
  // alive even if the handler destroys them.
  const bool accepted = Find(event.window)->HandleInput(event);
  --dispatch_depth_;
  return accepted;
}

void WindowSystem::PushBusy() {
  // Calls are counted, and only the 0→1 and 1→0 steps reach the display. Push, push, pop, pop
  // gives just busy then idle.
  if (busy_count_++ == 0 && display_) display_->BusyChanged(true);
}

void WindowSystem::PopBusy() {
  // A pop with nothing pushed is ignored, so the count never goes below zero.
  if (busy_count_ == 0) return;
  if (--busy_count_ == 0 && display_) display_->BusyChanged(false);
}

void WindowSystem::MarkChanged(Hwnd window) {
  const Window* top = Find(TopLevelOf(window));
  // Windows of unpublished top-level windows are skipped, because Publish sends them whole. Being
  // a set, several changes to one window give a single update.
  if (top && top->published_) changed_.insert(window);
}

void WindowSystem::FlushChanges() {
  // Both queues are moved out and cleared before any display call, so an Add or MarkChanged made
  // from a callback waits for the next flush. Without a display the pending updates are simply
  // dropped.
  const std::vector<Hwnd> created = std::move(created_);
  created_.clear();
  std::set<Hwnd> changed = std::move(changed_);
  changed_.clear();
  if (!display_) return;
  std::set<Hwnd> sent;
  for (Hwnd h : created) {
    const Window* w = Find(h);
    if (!w) continue;
    // A child added under another new child goes out with its parent.
    bool under_new = false;
    // Checks every ancestor. If panel P and a list inside P were both added since the last flush,
    // P is sent first, so the list is skipped. This works because Add needs the parent to exist,
    // which puts parents before their children in created_.
    for (Hwnd p = w->parent_; p != kNoWindow; p = Find(p) ? Find(p)->parent_ : kNoWindow) {
      if (sent.count(p)) under_new = true;
    }
    if (under_new) continue;
    display_->WindowCreated(*w);
    sent.insert(h);
  }
  // Handled after the creations. A window sent whole, a window under one sent whole, or a window
  // destroyed since it was queued gets no WindowChanged.
  for (Hwnd h : changed) {
    if (sent.count(h)) continue;
    const Window* w = Find(h);
    bool under_new = false;
    for (Hwnd p = w ? w->parent_ : kNoWindow; p != kNoWindow;
         p = Find(p) ? Find(p)->parent_ : kNoWindow) {
      if (sent.count(p)) under_new = true;
    }
    if (w && !under_new) display_->WindowChanged(*w);
  }
}

}  // namespace plat::ui
