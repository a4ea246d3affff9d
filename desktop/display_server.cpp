/*
 * Serves display clients on a Unix stream socket. Listen opens a nonblocking listener and an
 * eventfd, Start runs Loop on one thread, and Stop wakes that thread and joins it. Loop polls the
 * eventfd, the listener and each client: Accept registers clients with the desktop state, Read
 * decodes their frames into it, Flush writes queued output, and Drop removes a client. Other
 * threads only queue output through SendToClient. mutex_ guards the connection map and each output
 * queue.
 */
#include "desktop/display_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/ui/display_json.h"

namespace webdesk {

namespace {

// Prefixes the payload with its length as four big-endian bytes, the framing FrameDecoder reads; a
// 300-byte payload gets the header 0x00 0x00 0x01 0x2C.
std::string FrameOf(const std::string& payload) {
  const auto n = static_cast<std::uint32_t>(payload.size());
  std::string frame = {static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 8), static_cast<char>(n)};
  frame += payload;
  return frame;
}

}  // namespace

DisplayServer::~DisplayServer() {
  Stop();
  if (listener_ >= 0) ::close(listener_);
  if (wake_ >= 0) ::close(wake_);
}

bool DisplayServer::Listen(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zeroed address supplies the terminating NUL, so sun_path needs room for it: a path of
  // exactly sizeof(sun_path) bytes is refused, as is an empty one.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) {
    errno = ENAMETOOLONG;
    return fail("display socket path " + path);
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return fail("socket");
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0) {
    return fail("bind " + path);
  }
  // Only this user may connect (the folder is private too).
  if (::chmod(path.c_str(), 0600) < 0) return fail("chmod " + path);
  if (::listen(listener_, 16) < 0) return fail("listen " + path);
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) return fail("eventfd");
  return true;
}

void DisplayServer::Start() {
  if (!thread_.joinable() && listener_ >= 0) thread_ = std::thread([this] { Loop(); });
}

void DisplayServer::Stop() {
  if (!thread_.joinable()) return;
  // Set before the wake, so the loop sees it once poll returns; it also makes SendToClient refuse
  // new messages.
  stopping_ = true;
  Wake();
  thread_.join();
}

void DisplayServer::Wake() {
  const std::uint64_t one = 1;
  if (wake_ >= 0) (void)!::write(wake_, &one, sizeof(one));
}

std::size_t DisplayServer::client_count() const {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

bool DisplayServer::SendToClient(ClientId client, const std::string& message) {
  std::lock_guard lock(mutex_);
  auto it = connections_.find(client);
  if (it == connections_.end() || stopping_) return false;
  Connection& c = *it->second;
  // The 4 counts the frame header. With kMaxQueued at 4 MiB, a client with 4 MiB minus 10 bytes
  // queued cannot take an 11-byte message (10 + 4 exceeds the 10 bytes left).
  if (c.out.size() + message.size() + 4 > kMaxQueued) return false;
  const bool idle = c.out.empty();
  c.out += FrameOf(message);
  // Try at once: input should reach the client without a round through the loop.
  if (idle) Flush(c);
  // Loop only asks for POLLOUT on queues that were non-empty when it built its poll set, so bytes
  // left over need a wake to be sent.
  if (!c.out.empty()) Wake();
  return true;
}

bool DisplayServer::Flush(Connection& c) {
  while (!c.out.empty()) {
    // MSG_DONTWAIT keeps a slow client from blocking a caller that holds mutex_; MSG_NOSIGNAL
    // makes a closed peer an error instead of SIGPIPE.
    const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    // A full socket buffer is not a failure: the rest stays queued for the loop.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) return false;
    c.out.erase(0, static_cast<std::size_t>(n));
  }
  return true;
}

void DisplayServer::Accept() {
  while (true) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // EAGAIN: no more waiting
    std::lock_guard lock(mutex_);
    if (connections_.size() >= kMaxClients) {
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->id = state_.AddClient();
    connections_[c->id] = std::move(c);
  }
}

bool DisplayServer::Read(Connection& c) {
  // At 64 KiB per read and at most 64 reads, one call takes up to 4 MiB from a client.
  char buffer[64 * 1024];
  // A bounded amount per round, so one busy client cannot starve the others.
  for (int round = 0; round < 64; ++round) {
    const ssize_t n = ::recv(c.fd, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) return false;  // closed (a frame cut off midway is lost with it) or failed
    c.decoder.Feed(buffer, static_cast<std::size_t>(n));
    std::string payload;
    while (true) {
      const FrameDecoder::Result r = c.decoder.Next(payload);
      if (r == FrameDecoder::Result::kTooLarge) return false;
      if (r == FrameDecoder::Result::kNeedMore) break;
      if (!state_.ClientMessage(c.id, payload)) ++skipped_;
    }
  }
  return true;
}

void DisplayServer::Drop(ClientId id) {
  std::unique_ptr<Connection> c;
  {
    std::lock_guard lock(mutex_);
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    // Leaves the map under the lock, then is closed and reported to the state outside it, so
    // SendToClient cannot find a descriptor that is being closed.
    c = std::move(it->second);
    connections_.erase(it);
  }
  ::close(c->fd);
  state_.RemoveClient(id);
}

void DisplayServer::Loop() {
  // Rebuilt on each pass: slot 0 is the eventfd, slot 1 the listener, and each slot i from 2 on
  // belongs to ids[i - 2].
  std::vector<pollfd> fds;
  std::vector<ClientId> ids;
  while (!stopping_) {
    fds.clear();
    ids.clear();
    fds.push_back({wake_, POLLIN, 0});
    fds.push_back({listener_, POLLIN, 0});
    {
      std::lock_guard lock(mutex_);
      for (auto& [id, c] : connections_) {
        fds.push_back({c->fd, static_cast<short>(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
        ids.push_back(id);
      }
    }
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      std::uint64_t count;
      (void)!::read(wake_, &count, sizeof(count));
    }
    if (fds[1].revents & POLLIN) Accept();
    for (std::size_t i = 2; i < fds.size(); ++i) {
      const ClientId id = ids[i - 2];
      Connection* c;
      {
        std::lock_guard lock(mutex_);
        auto it = connections_.find(id);
        if (it == connections_.end()) continue;
        c = it->second.get();
      }
      // Only this thread reads a connection or removes it, so 'c' stays valid here.
      bool alive = true;
      // POLLHUP and POLLERR go to Read as well, where recv reports the end or the error and the
      // connection is dropped.
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) alive = Read(*c);
      if (alive && (fds[i].revents & POLLOUT)) {
        std::lock_guard lock(mutex_);
        alive = Flush(*c);
      }
      if (!alive) Drop(id);
    }
  }
  // Goodbye to everyone still here; a client that cannot take it now sees the socket close.
  std::vector<ClientId> remaining;
  {
    std::lock_guard lock(mutex_);
    // Built once and appended to every queue; each client gets only one nonblocking Flush of it.
    const std::string bye = FrameOf(plat::ui::DumpMessage({{"type", "bye"}}));
    for (auto& [id, c] : connections_) {
      c->out += bye;
      Flush(*c);
      remaining.push_back(id);
    }
  }
  for (ClientId id : remaining) Drop(id);
}

}  // namespace webdesk
