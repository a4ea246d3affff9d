#pragma once
// The client side of the desktop: accepts the window-system clients on a Unix stream socket,
// reads their frames as they arrive (one thread, poll) into the desktop state, and writes the
// browser's input back to them. A client that closes its socket, sends a frame over the limit
// or breaks off inside a frame is disconnected, and its windows go.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "desktop/desktop_state.h"
#include "desktop/frame_decoder.h"

namespace webdesk {

// Where the browser's input goes.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // Queues one message (JSON text) for the client; false when the client is unknown or has
  // not read what it was sent before.
  virtual bool SendToClient(ClientId client, const std::string& message) = 0;
};

class DisplayServer : public InputSink {
 public:
  // At most this many clients at once, and this much unread input per client.
  static constexpr std::size_t kMaxClients = 64;
  static constexpr std::size_t kMaxQueued = 4u << 20;

  explicit DisplayServer(DesktopState& state) : state_(state) {}
  ~DisplayServer() override;

  // Listens at 'path' (the socket gets mode 0600); false with 'error' set on failure.
  bool Listen(const std::string& path, std::string* error);
  // Serves the clients in a thread of its own until Stop.
  void Start();
  // Says goodbye to every client, disconnects them and ends the thread.
  void Stop();

  bool SendToClient(ClientId client, const std::string& message) override;

  std::size_t client_count() const;
  // Messages that were skipped as not understood.
  std::size_t skipped() const { return skipped_; }

 private:
  struct Connection {
    ClientId id = 0;
    int fd = -1;
    FrameDecoder decoder;
    std::string out;  // bytes not yet written
  };

  void Loop();
  void Accept();
  // Reads what has arrived; false when the connection must end.
  bool Read(Connection& c);
  // Writes queued bytes (with mutex_ held); false when the peer is gone.
  bool Flush(Connection& c);
  void Drop(ClientId id);
  void Wake();

  DesktopState& state_;
  int listener_ = -1;
  int wake_ = -1;  // an eventfd that interrupts poll
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;  // guards connections_ (the map and each 'out')
  std::map<ClientId, std::unique_ptr<Connection>> connections_;
  std::atomic<std::size_t> skipped_{0};
};

}  // namespace webdesk
