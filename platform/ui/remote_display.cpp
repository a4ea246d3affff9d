/*
 * Connects the window system to a separate display process over a Unix stream socket. Each
 * outgoing window event (create, update, destroy, modal stack, busy, open address) is sent as one
 * JSON frame, and WaitForInput reads frames back and turns "input" messages into InputEvents. A
 * failed write or read closes the socket; after that, sends are dropped and WaitForInput reports
 * kGone. ConnectDisplayFromEnvironment connects to the path named by kDisplayVariable and installs
 * the connection as the window system's display.
 */
#include "platform/ui/remote_display.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ui/display_json.h"
#include "platform/ui/frame_io.h"
#include "platform/ui/web_address.h"
#include "platform/ui/window_system.h"

namespace plat::ui {

using nlohmann::json;

std::unique_ptr<RemoteDisplay> RemoteDisplay::Connect(const std::string& path,
                                                      const std::string& program,
                                                      HRESULT* status) {
  auto fail = [&](HRESULT hr) -> std::unique_ptr<RemoteDisplay> {
    if (status) *status = hr;
    return nullptr;
  };
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Refuses empty paths and paths too long to leave room for a terminating zero; the
  // zero-initialised address supplies that terminator.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return fail(E_INVALIDARG);
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(HresultFromWin32(Win32FromErrno(errno)));
  int rc;
  // connect is retried when a signal interrupts it.
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    const int err = errno;
    ::close(fd);
    // A missing socket file and a refused connection both mean no display is listening, so both
    // report the same error.
    return fail(err == ECONNREFUSED || err == ENOENT ? HresultFromWin32(ERROR_CONNECTION_REFUSED)
                                                     : HresultFromWin32(Win32FromErrno(err)));
  }
  std::unique_ptr<RemoteDisplay> display(new RemoteDisplay(fd));
  // The hello frame is sent first; if writing it fails, SendMessage has already disconnected, and
  // Connect fails.
  display->SendMessage(DumpMessage(
      {{"type", "hello"}, {"protocol", 1}, {"pid", ::getpid()}, {"program", program}}));
  if (!display->connected()) return fail(HresultFromWin32(ERROR_BROKEN_PIPE));
  if (status) *status = S_OK;
  return display;
}

RemoteDisplay::~RemoteDisplay() { Disconnect(); }

void RemoteDisplay::Disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void RemoteDisplay::SendMessage(const std::string& text) {
  // A failed write disconnects, so every later send does nothing.
  if (fd_ >= 0 && !WriteFrame(fd_, text)) Disconnect();
}

void RemoteDisplay::WindowCreated(const Window& window) {
  SendMessage(DumpMessage({{"type", "create"}, {"window", WindowToJson(window, true)}}));
}

void RemoteDisplay::WindowChanged(const Window& window) {
  SendMessage(DumpMessage({{"type", "update"}, {"window", WindowToJson(window, false)}}));
}

void RemoteDisplay::WindowDestroyed(Hwnd window) {
  SendMessage(DumpMessage({{"type", "destroy"}, {"handle", window}}));
}

void RemoteDisplay::StackChanged(const std::vector<Hwnd>& modal, Hwnd active) {
  SendMessage(DumpMessage({{"type", "stack"}, {"modal", modal}, {"active", active}}));
}

void RemoteDisplay::BusyChanged(bool busy) {
  SendMessage(DumpMessage({{"type", "busy"}, {"busy", busy}}));
}

bool RemoteDisplay::OpenAddress(const std::string& address) {
  // Only web addresses are forwarded, and the result also tells whether the connection survived
  // the send.
  if (!IsWebAddress(address)) return false;
  SendMessage(DumpMessage({{"type", "open"}, {"address", address}}));
  return connected();
}

InputWait RemoteDisplay::WaitForInput(InputEvent& event) {
  std::string frame;
  while (fd_ >= 0) {
    // Work posted by another thread wakes the loop as input would.
    pollfd waits[2] = {{fd_, POLLIN, 0}, {WindowSystem::Get().PostedWakeHandle(), POLLIN, 0}};
    // Waits with no timeout, and polls the wake handle only when it is valid.
    const int ready = ::poll(waits, waits[1].fd >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    // Returns for posted work only when the socket has nothing to report, so pending display input
    // is read first.
    if (ready > 0 && (waits[1].revents & POLLIN) && !(waits[0].revents & (POLLIN | POLLHUP | POLLERR)))
      return InputWait::kRetry;
    if (ReadFrame(fd_, frame) != FrameRead::kOk) {
      // Closed, broken or oversized: the stream cannot be trusted any further.
      Disconnect();
      break;
    }
    const json message = json::parse(frame, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object() || !message.contains("type") || !message["type"].is_string()) {
      // Malformed or unknown messages are counted and skipped; they do not end the connection.
      ++rejected_;
      continue;
    }
    const std::string& type = message["type"].get_ref<const std::string&>();
    if (type == "bye") {
      Disconnect();
      break;
    }
    if (type != "input") {
      ++rejected_;
      continue;
    }
    std::optional<InputEvent> parsed =
        message.contains("event") ? InputFromJson(message["event"]) : std::nullopt;
    if (!parsed) {
      ++rejected_;
      continue;
    }
    event = std::move(*parsed);
    return InputWait::kEvent;
  }
  return InputWait::kGone;
}

HRESULT ConnectDisplayFromEnvironment(const std::string& program) {
  const char* path = std::getenv(kDisplayVariable);
  if (!path || !*path) return E_INVALIDARG;
  HRESULT status = S_OK;
  // Static, so the connection lasts for the whole process; a successful reconnect replaces the
  // previous connection only after the window system has switched to the new one.
  static std::unique_ptr<RemoteDisplay> display;
  auto connected = RemoteDisplay::Connect(path, program, &status);
  if (!connected) return status;
  WindowSystem::Get().SetDisplay(connected.get());
  display = std::move(connected);
  return S_OK;
}

}  // namespace plat::ui
