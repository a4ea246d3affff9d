/*
 * Start stops the earlier runs and erases those already finished, which joins their threads. It
 * then launches a jthread that shares a finished flag with its entry in runs_. The destructor
 * stops every run and joins them all by clearing the list.
 */
#include "search/search_worker.h"

#include <algorithm>

GpoSearchWorker::~GpoSearchWorker() {
  Stop();
  runs_.clear();  // joins
}

void GpoSearchWorker::Stop() {
  for (Run& run : runs_) run.thread.request_stop();
}

void GpoSearchWorker::Start(std::string controller, SearchRecords records, Done done) {
  Stop();
  // Searches that ended are joined at once; stopped ones still running are left to end.
  std::erase_if(runs_, [](const Run& run) { return run.finished->load(); });
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::jthread thread([controller = std::move(controller), records = std::move(records), done = std::move(done),
                       finished](std::stop_token stop) mutable {
    GpoSearchOutcome outcome = RunGpoSearch(controller, std::move(records), stop);
    // A stopped search delivers nothing, even when its outcome is complete.
    if (!stop.stop_requested()) done(std::move(outcome));
    // The flag is set only after done returns, so the next Start never erases, and so blocks on, a
    // run that is still in its callback.
    finished->store(true);
  });
  runs_.push_back({std::move(thread), std::move(finished)});
}
