#pragma once
// The desktop's shared state between the client connections and the browser: the window store
// behind one lock, and the feed of browser events that follows it. The newest browser event
// stream is the page; an older one ends (the page was reloaded or opened again).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/window_store.h"

namespace webdesk {

class DesktopState {
 public:
  // Keeps up to 'log_limit' recent events for streams that fall behind; one further behind
  // gets a fresh snapshot.
  explicit DesktopState(std::size_t log_limit = 4096) : log_limit_(log_limit) {}

  // --- Clients ---
  ClientId AddClient();
  // One frame's payload from a client. False when it was skipped as not understood.
  bool ClientMessage(ClientId client, std::string_view payload);
  // The client went away: its windows go.
  void RemoveClient(ClientId client);
  bool HasClient(ClientId client) const;
  std::size_t WindowCount(ClientId client) const;
  std::optional<WebViewContent> WebView(ClientId client, Handle handle) const;

  // --- Browser event streams ---
  struct Stream {
    std::uint64_t id = 0;
    std::uint64_t seen = 0;  // the number of the last event sent
    bool started = false;    // the snapshot was sent
  };
  // Starts a stream; every older one ends.
  Stream OpenStream();
  enum class Wait { kEvents, kTimeout, kReplaced, kEnded };
  // The stream's next events, each one JSON text (a snapshot first), waiting up to 'timeout'
  // for some. kReplaced: a newer stream took over; kEnded: the desktop is closing.
  Wait NextEvents(Stream& stream, std::vector<std::string>& out,
                  std::chrono::milliseconds timeout);
  // The response carrying a stream has ended (sent, or its page went away).
  void StreamEnded();
  // Ends every stream (the desktop is shutting down).
  void Close();
  // After Close: waits up to 'timeout' for every stream's response to end, so each open page
  // gets its last line before the server stops. False when some did not end in time.
  bool WaitForStreamsToEnd(std::chrono::milliseconds timeout);

 private:
  void Publish(std::vector<nlohmann::json>& events);  // with mutex_ held

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  WindowStore store_;
  ClientId next_client_ = 1;
  std::size_t log_limit_;
  std::uint64_t seq_ = 0;  // the number of the latest event
  std::deque<std::string> log_;  // the events numbered seq_ - log_.size() + 1 .. seq_
  std::uint64_t stream_ = 0;
  std::size_t open_streams_ = 0;  // responses not ended yet
  bool closed_ = false;
};

}  // namespace webdesk
