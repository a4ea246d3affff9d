#pragma once
// The client side of the display protocol (DISPLAY_PROTOCOL.md): publishes this process's
// windows to the web desktop over a Unix socket and takes the user's input from it. When the
// desktop goes away every modal loop ends with a failure instead of waiting.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/base/status.h"
#include "platform/ui/display.h"

namespace plat::ui {

// The environment variable that names the desktop's socket.
inline constexpr const char* kDisplayVariable = "NIMBA_DISPLAY";

class RemoteDisplay : public Display {
 public:
  // Connects to the socket at 'path' and says hello; nullptr with *status set on failure.
  static std::unique_ptr<RemoteDisplay> Connect(const std::string& path, const std::string& program,
                                                HRESULT* status = nullptr);
  ~RemoteDisplay() override;

  bool connected() const { return fd_ >= 0; }
  // Messages from the desktop that were not understood and were skipped.
  std::size_t rejected() const { return rejected_; }

  void WindowCreated(const Window& window) override;
  void WindowChanged(const Window& window) override;
  void WindowDestroyed(Hwnd window) override;
  void StackChanged(const std::vector<Hwnd>& modal, Hwnd active) override;
  void BusyChanged(bool busy) override;
  InputWait WaitForInput(InputEvent& event) override;
  bool OpenAddress(const std::string& address) override;

 private:
  explicit RemoteDisplay(int fd) : fd_(fd) {}
  void SendMessage(const std::string& text);
  void Disconnect();

  int fd_ = -1;
  std::size_t rejected_ = 0;
};

// Connects to the desktop named by NIMBA_DISPLAY and makes it the window system's display for
// the rest of the process. E_INVALIDARG when the variable is not set, the connection error
// otherwise.
HRESULT ConnectDisplayFromEnvironment(const std::string& program);

}  // namespace plat::ui
