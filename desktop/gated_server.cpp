/*
 * Puts one reader thread and a pool of workers in front of the HTTP library's connection handling.
 * The library's accept loop hands each socket to Gate::Add. The reader polls every pending
 * connection, buffers bytes until CheckHead finds the head complete or over a limit, and times out
 * idle or slow connections. Complete heads go through a condition-variable queue to a worker,
 * which wraps the bytes and socket in a BufferedStream for process_request; a kept-alive socket
 * then returns to the reader with any leftover bytes. mutex_ guards both queues and the stopping
 * flag.
 */
#include "desktop/gated_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webdesk {

namespace {

using Clock = std::chrono::steady_clock;

// shutdown ends both directions on the socket itself before the descriptor is released.
void CloseConnection(int fd) {
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

// A last word to a connection that broke a limit; it may not be listening, so nothing waits.
void Refuse(int fd, const char* status) {
  // MSG_DONTWAIT keeps the reader from blocking on a peer whose buffer is full; the answer may
  // then be lost, and the connection closes regardless.
  const std::string text = std::string("HTTP/1.1 ") + status +
                           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  ::send(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  CloseConnection(fd);
}

bool WaitFor(int fd, short events, time_t seconds, time_t microseconds) {
  pollfd p{fd, events, 0};
  const int ms = static_cast<int>(seconds * 1000 + microseconds / 1000);
  int r;
  do {
    r = ::poll(&p, 1, ms);
  } while (r < 0 && errno == EINTR);
  // Hang-up and error count as ready, so the next recv or send reports them instead of waiting out
  // the timeout.
  return r > 0 && (p.revents & (events | POLLHUP | POLLERR));
}

void AddressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                     : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // On failure ip and port are left as they were; a family other than IPv4 or IPv6 sets ip to
  // empty and leaves port unchanged.
  if (r != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* in = reinterpret_cast<const sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
    port = ntohs(in->sin6_port);
  }
  ip = text;
}

// A connection's socket for the library, starting with the bytes the reader already took.
class BufferedStream : public httplib::Stream {
 public:
  BufferedStream(int fd, std::string taken, time_t read_sec, time_t read_usec, time_t write_sec,
                 time_t write_usec)
      : fd_(fd), taken_(std::move(taken)), read_sec_(read_sec), read_usec_(read_usec),
        write_sec_(write_sec), write_usec_(write_usec) {}

  bool is_readable() const override {
    return used_ < taken_.size() || WaitFor(fd_, POLLIN, read_sec_, read_usec_);
  }
  bool is_writable() const override {
    if (!WaitFor(fd_, POLLOUT, write_sec_, write_usec_)) return false;
    // A peer that has gone reads as the end of the stream.
    char c;
    pollfd p{fd_, POLLIN, 0};
    // A zero-timeout poll and then a one-byte peek: recv returning 0 means the peer closed, and
    // the peek leaves any real data for read.
    return !(::poll(&p, 1, 0) > 0 && ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0);
  }
  ssize_t read(char* ptr, size_t size) override {
    if (used_ < taken_.size()) {
      // Serves at most what remains of taken_, even if the socket holds more; the library asks
      // again for the rest.
      const std::size_t n = std::min(size, taken_.size() - used_);
      std::copy_n(taken_.data() + used_, n, ptr);
      used_ += n;
      return static_cast<ssize_t>(n);
    }
    if (!WaitFor(fd_, POLLIN, read_sec_, read_usec_)) return -1;
    ssize_t n;
    do {
      n = ::recv(fd_, ptr, size, 0);
    } while (n < 0 && errno == EINTR);
    return n;
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!WaitFor(fd_, POLLOUT, write_sec_, write_usec_)) return -1;
    ssize_t n;
    do {
      n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    AddressOf(fd_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    AddressOf(fd_, false, ip, port);
  }
  socket_t socket() const override { return fd_; }

  // What the reader took beyond the request just served: the start of the next one.
  std::string Unread() const { return taken_.substr(std::min(used_, taken_.size())); }

 private:
  int fd_;
  std::string taken_;
  std::size_t used_ = 0;
  time_t read_sec_, read_usec_, write_sec_, write_usec_;
};

// The library's accept loop runs each connection's task here, at once: the task only hands
// the connection to the reader.
class RunAtOnce : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

}  // namespace

struct GatedServer::Gate {
  struct Connection {
    int fd = -1;
    std::string bytes;          // of the head being read (and perhaps beyond it)
    Clock::time_point since;    // when it came (or came back), then when its first byte did
    bool started = false;
    // Requests this connection may still carry under the keep-alive limit; the worker treats 1 as
    // the last.
    std::size_t requests_left = 0;
  };

  Gate(GatedServer& server, HeadLimits limits, std::size_t workers)
      : server_(server), limits_(limits), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // Started in the body, after every member, including wake_, has been initialized.
    reader_ = std::thread([this] { ReadHeads(); });
    for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
  }

  ~Gate() { Stop(); }

  void Add(int fd, std::string bytes, std::size_t requests_left) {
    {
      std::lock_guard lock(mutex_);
      if (!stopping_) {
        // Leftover bytes from a kept-alive request mean the next head has already begun, so the
        // head_time deadline applies at once.
        const bool started = !bytes.empty();
        incoming_.push_back({fd, std::move(bytes), Clock::now(), started, requests_left});
        fd = -1;
      }
    }
    if (fd >= 0) {
      CloseConnection(fd);
      return;
    }
    const std::uint64_t one = 1;
    // Wakes the reader's poll, so it picks up incoming_ without waiting out its timeout.
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      // Makes a second Stop, such as the destructor's after StopConnections, do nothing.
      if (stopping_) return;
      stopping_ = true;
    }
    ready_changed_.notify_all();
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    if (reader_.joinable()) reader_.join();
    for (std::thread& worker : workers_) worker.join();
    // Whatever is still queued on either side is closed here.
    for (Connection& c : incoming_) CloseConnection(c.fd);
    for (Connection& c : ready_) CloseConnection(c.fd);
    incoming_.clear();
    ready_.clear();
    ::close(wake_);
  }

 private:
  // Looks at the head read so far: hands a complete one to a worker, answers one over a limit.
  // True when the connection has left the reader.
  bool Decide(Connection& c) {
    std::size_t head_size = 0;
    switch (CheckHead(c.bytes, limits_, &head_size)) {
      case HeadCheck::kIncomplete:
        return false;
      case HeadCheck::kComplete: {
        std::lock_guard lock(mutex_);
        // c is moved from after this; returning true tells the caller to drop its copy.
        ready_.push_back(std::move(c));
        ready_changed_.notify_one();
        return true;
      }
      case HeadCheck::kUriTooLong:
        Refuse(c.fd, "414 URI Too Long");
        return true;
      case HeadCheck::kHeadersTooLarge:
        Refuse(c.fd, "431 Request Header Fields Too Large");
        return true;
    }
    return true;
  }

  // Reads from a connection that has bytes for us. True when it has left the reader.
  bool Receive(Connection& c, Clock::time_point now) {
    char buffer[4096];
    // Caps the buffered bytes at head_max + 1: with head_max 8192 and 8000 bytes held, at most 193
    // are read. Once the cap is reached, one byte is read at a time.
    const std::size_t room = limits_.head_max + 1 > c.bytes.size() ? limits_.head_max + 1 - c.bytes.size() : 1;
    const ssize_t n = ::recv(c.fd, buffer, std::min(room, sizeof buffer), MSG_DONTWAIT);
    // Nothing to read after all: the connection stays pending.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
    // End of stream, or an error before the head is complete, closes the connection silently.
    if (n <= 0) {
      CloseConnection(c.fd);
      return true;
    }
    if (!c.started) {
      c.started = true;
      // The first byte restarts the clock and switches the connection from the idle limit to the
      // head-time limit.
      c.since = now;
    }
    c.bytes.append(buffer, static_cast<std::size_t>(n));
    return Decide(c);
  }

  Clock::time_point Deadline(const Connection& c) const {
    return c.since + (c.started ? limits_.head_time : limits_.idle);
  }

  void ReadHeads() {
    // pending and polled belong to the reader thread alone; only incoming_ is shared.
    std::vector<Connection> pending;
    std::vector<pollfd> polled;
    while (true) {
      std::vector<Connection> arrived;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        // Takes all new arrivals at once, holding the lock only for the swap.
        arrived.swap(incoming_);
      }
      for (Connection& c : arrived) {
        // A connection back from a worker may hold the next request already.
        if (!c.bytes.empty() && Decide(c)) continue;
        if (pending.size() >= limits_.pending_max) {
          CloseConnection(pending.front().fd);  // the oldest gives way
          pending.erase(pending.begin());
        }
        pending.push_back(std::move(c));
      }

      polled.assign(1, pollfd{wake_, POLLIN, 0});
      // Waits at most one second, or less to meet the nearest deadline.
      Clock::time_point next = Clock::now() + std::chrono::seconds(1);
      for (const Connection& c : pending) {
        polled.push_back(pollfd{c.fd, POLLIN, 0});
        next = std::min(next, Deadline(c));
      }
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
      ::poll(polled.data(), polled.size(), static_cast<int>(std::max<long>(0, wait.count()) + 1));
      if (polled[0].revents) {
        std::uint64_t count;
        [[maybe_unused]] ssize_t n = ::read(wake_, &count, sizeof count);
      }

      const Clock::time_point now = Clock::now();
      std::vector<Connection> kept;
      for (std::size_t i = 0; i < pending.size(); ++i) {
        Connection& c = pending[i];
        // polled[i + 1] matches pending[i] because polled was built from pending before the poll.
        if (polled[i + 1].revents && Receive(c, now)) continue;
        // A connection that read bytes on this pass may still have run out of time.
        if (now >= Deadline(c)) {
          // Silence before a request ends a connection quietly; a head left half-sent is told.
          if (c.started) {
            Refuse(c.fd, "408 Request Timeout");
          } else {
            CloseConnection(c.fd);
          }
          continue;
        }
        kept.push_back(std::move(c));
      }
      pending.swap(kept);
    }
    for (Connection& c : pending) CloseConnection(c.fd);
  }

  void Work() {
    while (true) {
      Connection c;
      {
        std::unique_lock lock(mutex_);
        // Returns only when stopping and nothing is queued, so queued heads are still served
        // during Stop.
        ready_changed_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
        if (ready_.empty()) return;
        c = std::move(ready_.front());
        ready_.pop_front();
      }
      BufferedStream stream(c.fd, std::move(c.bytes), server_.read_timeout_sec_,
                            server_.read_timeout_usec_, server_.write_timeout_sec_,
                            server_.write_timeout_usec_);
      // The flag passed to process_request marks the final request this connection may carry.
      const bool last = c.requests_left <= 1;
      bool closed = false;
      const bool served =
          server_.process_request(stream, last, closed, [](httplib::Request&) {});
      // A failed request, a connection the library closed, or the last allowed request ends the
      // socket here.
      if (!served || closed || last) {
        CloseConnection(c.fd);
        continue;
      }
      // The leftover bytes may already hold the next request, which the reader checks before it
      // polls.
      Add(c.fd, stream.Unread(), c.requests_left - 1);
    }
  }

  GatedServer& server_;
  const HeadLimits limits_;
  const int wake_;
  std::mutex mutex_;
  std::condition_variable ready_changed_;
  bool stopping_ = false;
  std::vector<Connection> incoming_;  // new and returning connections, for the reader
  std::deque<Connection> ready_;      // complete heads, for the workers
  std::thread reader_;
  std::vector<std::thread> workers_;
};

GatedServer::GatedServer(HeadLimits limits, std::size_t workers)
    : gate_(std::make_unique<Gate>(*this, limits, workers)) {
  // Makes the library run each connection's task inline on its accept thread.
  new_task_queue = [] { return new RunAtOnce; };
}

GatedServer::~GatedServer() { StopConnections(); }

void GatedServer::StopConnections() { gate_->Stop(); }

bool GatedServer::process_and_close_socket(socket_t sock) {
  // Allows at least one request per connection even when keep_alive_max_count_ is 0; returning
  // true leaves the socket to the gate.
  gate_->Add(sock, std::string(), std::max<std::size_t>(keep_alive_max_count_, 1));
  return true;
}

}  // namespace webdesk
