#pragma once
// The automation display: shows a process's windows to a test in the same process.
//
//   automation::Automation ui(automation::ReportToGoogleTest());   // see automation_gtest.h
//   ui.Once(WindowMatch::Title("New Group Policy"), [](WindowDriver& w) {
//     w.Type(206, "Sales Policy");
//     w.Click(kIdOk);
//   });
//   NewPolicyDlg dlg;
//   EXPECT_EQ(dlg.DoModal(), kIdOk);
//
// A handler runs inside the modal loop of the window it answers, when that loop first waits
// for input; it acts like a user (type, click, select, close). A modal window that no handler
// answers, or one still open after its handler returned, is reported as a failure and its run
// ends with kModalFailed (0 for a message box) rather than waiting for ever.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/automation_driver.h"
#include "platform/ui/automation_match.h"
#include "platform/ui/display.h"

namespace plat::ui::automation {

using Handler = std::function<void(WindowDriver&)>;
using FailureReporter = std::function<void(const std::string&)>;

// A top-level window as it first appeared.
struct ShownWindow {
  Hwnd hwnd = kNoWindow;
  WindowKind kind = WindowKind::kUnknown;
  std::string title;
  std::string text;  // a message box's text
  std::uint32_t template_id = 0;
  bool modal = false;
};

class Automation : public Display {
 public:
  static constexpr int kEvery = -1;

  // Installs itself as the window system's display; failures go to 'reporter' (and are kept
  // in failures()). Without a reporter they are written to standard error.
  explicit Automation(FailureReporter reporter = {});
  // Puts the previous display back. Windows still open are destroyed, so the next test
  // starts clean.
  ~Automation() override;
  Automation(const Automation&) = delete;
  Automation& operator=(const Automation&) = delete;

  // --- Finding windows ---
  std::vector<WindowDriver> Windows() const;  // top-level windows, oldest first
  std::optional<WindowDriver> Find(const WindowMatch& match) const;
  // Like Find, but a missing window is a failure (and an empty driver comes back).
  WindowDriver Get(const WindowMatch& match);
  WindowDriver Active() const;

  // --- Answering modal windows ---
  // 'times': how many windows the handler answers (kEvery: any number). Handlers are tried
  // in the order registered; the first with answers left whose match fits is used.
  void OnWindow(WindowMatch match, Handler handler, int times = kEvery);
  void Once(WindowMatch match, Handler handler) { OnWindow(std::move(match), std::move(handler), 1); }
  // Answers a message box whose text contains 'text' by pressing 'button'.
  void AnswerMessageBox(std::string text, int button, int times = 1);
  // Descriptions of handlers registered for a number of windows that did not get them all.
  std::vector<std::string> UnusedHandlers() const;

  // --- What happened ---
  const std::vector<ShownWindow>& History() const { return history_; }
  // Texts of the message boxes shown, in order.
  std::vector<std::string> MessageBoxTexts() const;
  bool busy() const { return busy_; }
  // Every change of the busy cursor, in order (true: wait cursor shown).
  const std::vector<bool>& BusyChanges() const { return busy_changes_; }
  const std::vector<std::string>& failures() const { return failures_; }
  // The web addresses the process opened in new browser tabs, in order.
  const std::vector<std::string>& OpenedAddresses() const { return opened_; }
  void Fail(const std::string& message);

  // --- Display ---
  void WindowCreated(const Window& window) override;
  void WindowChanged(const Window&) override {}
  void WindowDestroyed(Hwnd) override {}
  void StackChanged(const std::vector<Hwnd>& modal, Hwnd active) override;
  void BusyChanged(bool busy) override;
  InputWait WaitForInput(InputEvent& event) override;
  // Takes web addresses as a browser would and records them.
  bool OpenAddress(const std::string& address) override;

 private:
  struct Registered {
    WindowMatch match;
    Handler handler;
    int remaining;  // kEvery or a count
    int planned;
  };

  Display* previous_ = nullptr;
  FailureReporter reporter_;
  std::vector<Registered> handlers_;
  std::set<Hwnd> answered_;
  std::vector<ShownWindow> history_;
  std::vector<std::string> failures_;
  bool busy_ = false;
  std::vector<bool> busy_changes_;
  std::vector<std::string> opened_;
};

}  // namespace plat::ui::automation
