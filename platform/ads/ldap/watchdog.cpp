/*
 * Shuts down a socket when an operation runs past its time limit. A Watch arms the Watchdog with a
 * deadline and disarms it when destroyed. A background thread, started by the first Watch, waits
 * for that deadline; it shares the mutex and condition variable with Watch and the destructor.
 */
#include "platform/ads/ldap/watchdog.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat::ads::ldap {

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

void Watchdog::SetSocket(int fd) {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  // Keeps a duplicate of its own, so the caller may close its descriptor; a shutdown through the
  // duplicate still affects the shared socket.
  fd_ = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
}

Watchdog::Watch::Watch(Watchdog& dog, std::chrono::milliseconds limit) : dog_(dog) {
  std::lock_guard lock(dog_.mutex_);
  if (!dog_.thread_.joinable()) dog_.thread_ = std::thread([dog = &dog_] { dog->Run(); });
  dog_.deadline_ = std::chrono::steady_clock::now() + limit;
  dog_.armed_ = true;
  dog_.fired_ = false;
  dog_.changed_.notify_all();
}

Watchdog::Watch::~Watch() {
  std::lock_guard lock(dog_.mutex_);
  dog_.armed_ = false;
  dog_.changed_.notify_all();
}

bool Watchdog::Watch::fired() const {
  std::lock_guard lock(dog_.mutex_);
  return dog_.fired_;
}

void Watchdog::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (!armed_) {
      changed_.wait(lock);
      continue;
    }
    // Rechecks after waking, since a notify or a rearm with a new deadline also ends the wait.
    if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !stop_ &&
        std::chrono::steady_clock::now() >= deadline_) {
      if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);  // the blocked read returns; the request fails
      fired_ = true;
      armed_ = false;
    }
  }
}

}  // namespace plat::ads::ldap
