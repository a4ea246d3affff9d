#pragma once
// Tasks handed to the user-interface thread by other threads. Any thread may post; only the
// user-interface thread takes them. While tasks wait, an event descriptor is readable, so a
// loop blocked on other input (the remote display's socket) can wait on both and wake up.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace plat::ui {

class TaskQueue {
 public:
  using Task = std::function<void()>;

  TaskQueue();
  ~TaskQueue();
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;

  // Any thread.
  void Post(Task task);

  // The tasks posted so far, oldest first, taken out of the queue (the descriptor is no
  // longer readable until the next post).
  std::deque<Task> Take();
  // Blocks until a task waits or `timeout` passes; true when one waits.
  bool WaitFor(std::chrono::milliseconds timeout);
  // Readable while tasks wait; -1 when the system gave no descriptor (waiting then relies on
  // WaitFor).
  int wake_handle() const { return wake_; }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Task> tasks_;
  int wake_ = -1;
};

}  // namespace plat::ui
