#pragma once
// The display: where a process's windows are shown and where the user's input comes from.
// The window system publishes every top-level window with its controls when it is shown, each
// later change of a window's state (coalesced: one call per changed window before the window
// system next waits for input), destruction, the stack of modal windows and the busy cursor.
// Input comes back through WaitForInput, which a modal or main loop calls when it has nothing
// else to do. A display with a browser behind it can also open web addresses in new tabs.
//
// Implementations: the automation display for tests in one process (automation.h) and the
// remote display that talks to the web desktop over a Unix socket (remote_display.h).
#include <string>
#include <vector>

#include "platform/ui/input.h"
#include "platform/ui/types.h"

namespace plat::ui {

class Window;

enum class InputWait {
  kEvent,   // 'event' holds an input event
  kRetry,   // something happened without an event (check the loop's condition again)
  kFailed,  // the innermost modal run cannot go on (e.g. an unexpected window in a test)
  kGone,    // the display went away; every loop ends
};

class Display {
 public:
  virtual ~Display() = default;

  // A window became visible to the display: a top-level window with all its children, or a
  // child added to a window the display already has.
  virtual void WindowCreated(const Window& window) = 0;
  // A window's own state changed (a top-level window's title, enabled and visible state, or a
  // control's whole state).
  virtual void WindowChanged(const Window& window) = 0;
  virtual void WindowDestroyed(Hwnd window) = 0;
  // The modal windows from outermost to innermost and the active top-level window.
  virtual void StackChanged(const std::vector<Hwnd>& modal, Hwnd active) = 0;
  virtual void BusyChanged(bool busy) = 0;

  // Blocks until the user does something (or the display has something else to report).
  virtual InputWait WaitForInput(InputEvent& event) = 0;

  // Asks the display to open a web address (http or https only, see web_address.h) in a new
  // browser tab. False when the address is refused or the display has no browser.
  virtual bool OpenAddress(const std::string& address) {
    (void)address;
    return false;
  }
};

}  // namespace plat::ui
