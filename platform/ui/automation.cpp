/*
 * Acts as the window system's display during a test. It records each top-level window as it is
 * created, along with the busy-cursor changes and the web addresses opened. When a modal loop
 * waits for input, WaitForInput lets the first registered handler that has answers left and whose
 * match fits the top modal window act through a WindowDriver. Every failure is kept and passed to
 * the reporter.
 */
#include "platform/ui/automation.h"

#include <iostream>

#include "platform/ui/web_address.h"

namespace plat::ui::automation {

namespace {
WindowSystem& Ws() { return WindowSystem::Get(); }
}  // namespace

Automation::Automation(FailureReporter reporter) : reporter_(std::move(reporter)) {
  // Destroys leftover windows before taking over as the display, and keeps the previous display so
  // the destructor can restore it.
  Ws().DestroyAll();
  previous_ = Ws().SetDisplay(this);
}

Automation::~Automation() {
  Ws().DestroyAll();
  Ws().SetDisplay(previous_);
}

void Automation::Fail(const std::string& message) {
  failures_.push_back(message);
  if (reporter_) reporter_(message);
  else std::cerr << "automation: " << message << '\n';
}

std::vector<WindowDriver> Automation::Windows() const {
  std::vector<WindowDriver> out;
  for (Hwnd h : Ws().TopLevelWindows()) out.emplace_back(h);
  return out;
}

std::optional<WindowDriver> Automation::Find(const WindowMatch& match) const {
  for (Hwnd h : Ws().TopLevelWindows()) {
    if (const Window* w = Ws().Find(h); w && match.Matches(*w)) return WindowDriver(h);
  }
  return std::nullopt;
}

WindowDriver Automation::Get(const WindowMatch& match) {
  // On a miss, every open top-level window is listed in the failure message, so the test output
  // shows what was there instead.
  if (auto found = Find(match)) return *found;
  std::string open;
  for (Hwnd h : Ws().TopLevelWindows()) {
    if (const Window* w = Ws().Find(h)) open += "\n  " + DescribeWindow(*w);
  }
  Fail("no window with " + match.Describe() + "; open windows:" + (open.empty() ? " none" : open));
  return WindowDriver();
}

WindowDriver Automation::Active() const { return WindowDriver(Ws().ActiveWindow()); }

void Automation::OnWindow(WindowMatch match, Handler handler, int times) {
  // remaining counts down as windows are answered, while planned keeps the original count for
  // UnusedHandlers.
  handlers_.push_back(Registered{std::move(match), std::move(handler), times, times});
}

void Automation::AnswerMessageBox(std::string text, int button, int times) {
  OnWindow(WindowMatch::MessageBoxWith(std::move(text)),
           [button](WindowDriver& w) { w.Answer(button); }, times);
}

std::vector<std::string> Automation::UnusedHandlers() const {
  std::vector<std::string> out;
  for (const Registered& r : handlers_) {
    // kEvery is -1, so handlers without a count never appear here, and neither do used-up ones.
    // For example, times 3 answered once reports "(2 of 3 left)".
    if (r.remaining > 0) {
      out.push_back(r.match.Describe() + " (" + std::to_string(r.remaining) + " of " +
                    std::to_string(r.planned) + " left)");
    }
  }
  return out;
}

std::vector<std::string> Automation::MessageBoxTexts() const {
  std::vector<std::string> out;
  for (const ShownWindow& s : history_) {
    if (s.kind == WindowKind::kMessageBox) out.push_back(s.text);
  }
  return out;
}

void Automation::WindowCreated(const Window& window) {
  if (!window.is_top_level()) return;
  ShownWindow shown;
  shown.hwnd = window.handle();
  shown.kind = window.kind();
  shown.title = window.text();
  shown.template_id = window.template_id();
  if (const auto* box = dynamic_cast<const MessageBoxWindow*>(&window)) shown.text = box->message();
  const auto& modal = Ws().ModalStack();
  // modal is read from the modal stack at creation time, so a window pushed onto the stack later
  // is recorded as not modal.
  shown.modal = std::find(modal.begin(), modal.end(), window.handle()) != modal.end();
  history_.push_back(std::move(shown));
}

void Automation::StackChanged(const std::vector<Hwnd>&, Hwnd) {}

void Automation::BusyChanged(bool busy) {
  busy_ = busy;
  busy_changes_.push_back(busy);
}

bool Automation::OpenAddress(const std::string& address) {
  if (!IsWebAddress(address)) return false;
  opened_.push_back(address);
  return true;
}

InputWait Automation::WaitForInput(InputEvent&) {
  const auto& modal = Ws().ModalStack();
  if (modal.empty()) {
    Fail("a message loop waits for input but no modal window is open; nothing could end it");
    return InputWait::kFailed;
  }
  const Hwnd top = modal.back();
  const Window* w = Ws().Find(top);
  if (!w) return InputWait::kRetry;
  // answered_ remembers every window a handler has run for. A second wait on the same top window
  // means the window stayed open, so the loop is failed rather than answered again.
  if (answered_.count(top)) {
    Fail("the " + DescribeWindow(*w) +
         " is still open after its handler ran; it would wait for input for ever");
    return InputWait::kFailed;
  }
  answered_.insert(top);
  for (Registered& r : handlers_) {
    if (r.remaining == 0 || !r.match.Matches(*w)) continue;
    if (r.remaining > 0) --r.remaining;
    // The handler is copied before the call because registering a new handler pushes onto
    // handlers_, which may reallocate and leave r dangling.
    Handler handler = r.handler;  // the handler may register more handlers
    WindowDriver driver(top);
    handler(driver);
    return InputWait::kRetry;
  }
  Fail("unexpected modal " + DescribeWindow(*w) + ": no handler answers it");
  return InputWait::kFailed;
}

}  // namespace plat::ui::automation
