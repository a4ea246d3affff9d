#pragma once
// Runs GPO searches on worker threads for a window that must stay responsive meanwhile. A new
// search stops the one still running: that one ends at its next step (the next GPO, the next
// criterion) and delivers nothing. Destruction stops every search and waits for it, which takes
// at most the directory request or file read it is in.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "search/gpo_search.h"

class GpoSearchWorker {
 public:
  using Done = std::function<void(GpoSearchOutcome)>;

  GpoSearchWorker() = default;
  GpoSearchWorker(const GpoSearchWorker&) = delete;
  GpoSearchWorker& operator=(const GpoSearchWorker&) = delete;
  ~GpoSearchWorker();

  // Stops the running search and starts this one; `done` gets its outcome on the worker thread
  // (a window hands it to its own thread, plat::ui::WindowSystem::Post), unless it was stopped.
  void Start(std::string controller, SearchRecords records, Done done);
  // Stops the running search, if any.
  void Stop();

 private:
  struct Run {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::vector<Run> runs_;
};
