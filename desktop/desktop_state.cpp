/*
 * Keeps the window store and the browser event feed under one mutex. Client frames are parsed
 * outside the lock and applied to the store. The resulting events are appended to a bounded log
 * numbered by seq_, and each change wakes waiters on the single condition variable. NextEvents
 * serves a stream a snapshot when it is new or has fallen out of the log, and otherwise the events
 * it missed. Opening a stream bumps stream_, which makes older streams return kReplaced, and
 * Close, StreamEnded and WaitForStreamsToEnd let shutdown wait for open responses.
 */
#include "desktop/desktop_state.h"

#include "desktop/client_message.h"

namespace webdesk {

namespace {

std::string Dump(const nlohmann::json& j) {
  // error_handler_t::replace substitutes bad UTF-8 in strings instead of throwing, so a client's
  // bytes cannot make dumping fail.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ClientId DesktopState::AddClient() {
  std::lock_guard lock(mutex_);
  const ClientId id = next_client_++;
  store_.AddClient(id);
  return id;
}

bool DesktopState::ClientMessage(ClientId client, std::string_view payload) {
  // Parsing happens before the lock is taken, so a large frame does not hold up other clients or
  // streams.
  const std::optional<nlohmann::json> message = ParseClientMessage(payload);
  if (!message) return false;
  std::lock_guard lock(mutex_);
  std::vector<nlohmann::json> events;
  // A refused message publishes nothing and leaves seq_ unchanged.
  if (!store_.Apply(client, *message, events)) return false;
  Publish(events);
  return true;
}

void DesktopState::RemoveClient(ClientId client) {
  std::lock_guard lock(mutex_);
  if (std::optional<nlohmann::json> gone = store_.RemoveClient(client)) {
    std::vector<nlohmann::json> events{std::move(*gone)};
    Publish(events);
  }
}

bool DesktopState::HasClient(ClientId client) const {
  std::lock_guard lock(mutex_);
  return store_.HasClient(client);
}

std::size_t DesktopState::WindowCount(ClientId client) const {
  std::lock_guard lock(mutex_);
  return store_.WindowCount(client);
}

std::optional<WebViewContent> DesktopState::WebView(ClientId client, Handle handle) const {
  std::lock_guard lock(mutex_);
  return store_.WebView(client, handle);
}

void DesktopState::Publish(std::vector<nlohmann::json>& events) {
  for (const nlohmann::json& e : events) {
    log_.push_back(Dump(e));
    ++seq_;
  }
  while (log_.size() > log_limit_) log_.pop_front();
  changed_.notify_all();
}

DesktopState::Stream DesktopState::OpenStream() {
  std::lock_guard lock(mutex_);
  ++stream_;
  ++open_streams_;
  // Wakes any stream waiting in NextEvents so it sees stream_ has moved on and returns kReplaced.
  changed_.notify_all();
  return Stream{stream_, 0, false};
}

DesktopState::Wait DesktopState::NextEvents(Stream& stream, std::vector<std::string>& out,
                                            std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  auto ready = [&] {
    // A stream that has not started is ready at once, so its snapshot goes out without waiting for
    // a change.
    return closed_ || stream.id != stream_ || !stream.started || seq_ > stream.seen;
  };
  if (!changed_.wait_for(lock, timeout, ready)) return Wait::kTimeout;
  if (closed_) return Wait::kEnded;
  if (stream.id != stream_) return Wait::kReplaced;
  // For example, with seq_ 10 and four logged events, oldest is 7. A stream that has seen 5 needs
  // event 6, which is gone, so it gets a snapshot. A stream that has seen 7 gets events 8 to 10
  // from log_[1] to log_[3].
  const std::uint64_t oldest = seq_ - log_.size() + 1;
  if (!stream.started || stream.seen + 1 < oldest) {
    // A new stream, or one too far behind to catch up event by event.
    out.push_back(Dump(store_.Snapshot()));
    stream.started = true;
  } else {
    for (std::uint64_t n = stream.seen + 1; n <= seq_; ++n) out.push_back(log_[n - oldest]);
  }
  // Also set after a snapshot, since the snapshot already reflects every event up to seq_.
  stream.seen = seq_;
  return Wait::kEvents;
}

void DesktopState::StreamEnded() {
  std::lock_guard lock(mutex_);
  // The count never drops below zero, even if StreamEnded is called more often than OpenStream.
  if (open_streams_ > 0) --open_streams_;
  changed_.notify_all();
}

void DesktopState::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

bool DesktopState::WaitForStreamsToEnd(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Returns the predicate's value, so the result is false only when streams are still open at the
  // timeout.
  return changed_.wait_for(lock, timeout, [&] { return open_streams_ == 0; });
}

}  // namespace webdesk
