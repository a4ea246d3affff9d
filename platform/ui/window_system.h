#pragma once
// The window system of a process: owns every window, delivers messages to their handlers,
// runs modal loops on the display's input, and publishes every change to the display.
// One per process, used from the user-interface thread only; other threads hand work to that
// thread with Post.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/ui/display.h"
#include "platform/ui/message.h"
#include "platform/ui/task_queue.h"
#include "platform/ui/window.h"

namespace plat::ui {

class WindowSystem {
 public:
  static WindowSystem& Get();

  // The display windows are shown on. Without one every modal run fails at once.
  // Returns the previous display. The caller keeps ownership.
  Display* SetDisplay(Display* display);
  Display* display() const { return display_; }

  // --- Windows ---
  // Adds a window (children after their parent). A child of a window the display already
  // shows is published at once. Returns its new handle.
  Hwnd Add(std::unique_ptr<Window> window, Hwnd parent, Hwnd owner);
  // Sends the destroy message, destroys the children, removes the window. False if unknown.
  bool Destroy(Hwnd window);
  Window* Find(Hwnd window) const;
  template <class T>
  T* FindAs(Hwnd window) const {
    return dynamic_cast<T*>(Find(window));
  }
  // The direct child with this control id, or kNoWindow.
  Hwnd ChildById(Hwnd parent, std::uint32_t id) const;
  Hwnd TopLevelOf(Hwnd window) const;
  // Top-level windows in creation order.
  std::vector<Hwnd> TopLevelWindows() const;
  // The innermost modal window, else the most recently shown enabled top-level window.
  Hwnd ActiveWindow() const;

  // Makes a top-level window visible and publishes it (with its children) to the display.
  void Show(Hwnd top);

  // --- Messages ---
  // Delivers a message to the window's handler; 0 when the window has none.
  std::intptr_t Send(Hwnd window, const Message& message);
  std::intptr_t SendCommand(Hwnd window, std::uint32_t id, int code, Hwnd from = kNoWindow);
  std::intptr_t SendNotify(Hwnd window, std::uint32_t id, int code, const NotifyInfo& info,
                           Hwnd from = kNoWindow);

  // --- Modal runs ---
  // Shows the window, disables its owner's top-level window, and runs input until EndModal
  // is called for it (or the display fails); returns the result given to EndModal, or
  // kModalFailed. The window is left for the caller to destroy.
  int RunModal(Hwnd top);
  // Ends the modal run of the window (also before it has started: the run then returns at
  // once). False for an unknown window.
  bool EndModal(Hwnd top, int result);
  const std::vector<Hwnd>& ModalStack() const { return modal_stack_; }
  // Runs input for modeless windows until 'done' returns true or the display fails.
  // Returns false when the display failed.
  template <class Pred>
  bool RunUntil(Pred done) {
    while (!done()) {
      if (!PumpOne()) return false;
    }
    return true;
  }

  // --- Work from other threads ---
  // Queues a task to run on the user-interface thread, in the next round of whatever message
  // loop runs there (a display waiting for input is woken); tasks run in the order posted.
  // The one call any thread may make. A task outlives nothing for its poster: one that touches
  // a window or dialog must check that it still exists when it runs.
  void Post(std::function<void()> task);
  // Runs the tasks posted so far; returns how many ran.
  std::size_t RunPosted();
  // Runs posted tasks as they come, without waiting for input, until `done` holds (true) or
  // `timeout` passes (false): for code that waits on another thread's work, such as a test
  // that pressed a button whose work runs on a worker thread.
  bool RunPostedUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Readable while posted tasks wait: a display that blocks for input waits on it too and
  // returns InputWait::kRetry when it becomes readable.
  int PostedWakeHandle() const { return posted_.wake_handle(); }

  // --- Input ---
  // Checks the event against the current state and lets the target act on it. Returns false
  // when the event was refused (unknown, hidden or disabled target, behind a modal window).
  bool DeliverInput(const InputEvent& event);
  // Whether the window could take input now (exists, it and its parents visible and enabled,
  // its top-level window is the innermost modal window when one runs).
  bool AcceptsInput(Hwnd window) const;

  // --- Busy cursor ---
  void PushBusy();
  void PopBusy();
  bool busy() const { return busy_count_ > 0; }

  // --- Display updates ---
  void MarkChanged(Hwnd window);
  // Sends the coalesced changes to the display.
  void FlushChanges();

  // Destroys every window (tests use this to start clean). Handlers get destroy messages.
  void DestroyAll();

 private:
  WindowSystem() = default;
  // One round of input for a loop; false when the display failed or is missing.
  bool PumpOne();
  void Publish(Window& top);
  void PublishStack();
  void DestroyTree(Hwnd window, bool notify_display);

  Display* display_ = nullptr;
  // Removed windows stay alive until no input or message is being handled, so a control
  // whose handler destroyed its dialog can still return safely.
  std::vector<std::unique_ptr<Window>> graveyard_;
  int dispatch_depth_ = 0;
  std::vector<Hwnd> created_;  // children added to shown windows, not yet sent
  std::unordered_map<Hwnd, int> end_results_;
  Hwnd next_handle_ = 0x10000;
  std::unordered_map<Hwnd, std::unique_ptr<Window>> windows_;
  std::vector<Hwnd> top_levels_;  // creation order
  std::vector<Hwnd> modal_stack_;
  Hwnd last_shown_ = kNoWindow;
  std::set<Hwnd> changed_;
  int busy_count_ = 0;
  TaskQueue posted_;
};

}  // namespace plat::ui
