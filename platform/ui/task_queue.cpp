/*
 * Post appends under the mutex, adds one to the eventfd counter and wakes WaitFor; Take swaps out
 * the whole queue and drains the counter, so the descriptor is readable exactly while tasks wait.
 */
#include "platform/ui/task_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace plat::ui {

TaskQueue::TaskQueue() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TaskQueue::~TaskQueue() {
  if (wake_ >= 0) ::close(wake_);
}

void TaskQueue::Post(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (wake_ >= 0) {
      const std::uint64_t one = 1;
      (void)!::write(wake_, &one, sizeof one);
    }
  }
  // Notified after the lock is released, so a woken waiter does not block again on the mutex.
  posted_.notify_all();
}

std::deque<TaskQueue::Task> TaskQueue::Take() {
  std::lock_guard lock(mutex_);
  std::deque<Task> taken;
  taken.swap(tasks_);
  if (wake_ >= 0) {
    std::uint64_t count;
    (void)!::read(wake_, &count, sizeof count);  // the counter back to 0: nothing waits now
  }
  return taken;
}

bool TaskQueue::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate also catches tasks posted before the wait began and ignores spurious wakeups.
  return posted_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
}

}  // namespace plat::ui
