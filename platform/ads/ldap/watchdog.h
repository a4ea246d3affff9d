#pragma once
// Ends a request that overruns its time by shutting its socket down. libldap bounds its own
// waits for answers, but not every read: its TLS handshake blocks for as long as a server
// that accepted the connection stays silent. One thread per connection, idle between
// requests.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat::ads::ldap {

class Watchdog {
 public:
  Watchdog() = default;
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // The socket of the current connection (-1: none). The watchdog keeps a duplicate of its own:
  // the connection's number may be closed and handed to another file at any time, while the
  // duplicate can only ever reach this socket.
  void SetSocket(int fd);

  // Watches one request for `limit`; fired() says whether it was cut short.
  class Watch {
   public:
    Watch(Watchdog& dog, std::chrono::milliseconds limit);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    bool fired() const;

   private:
    Watchdog& dog_;
  };

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  bool stop_ = false;
  bool armed_ = false;
  bool fired_ = false;
  std::chrono::steady_clock::time_point deadline_;
  int fd_ = -1;  // the duplicate, guarded by mutex_ as everything above
};

}  // namespace plat::ads::ldap
