#pragma once
// Running a piece of persisting code in a child process that is killed, or finds the disk full,
// part-way; then reading what it left from a fresh process, as the next program to open the
// files would.
#include <functional>
#include <string>

#include "tests/crash_safety/fault_injection.h"

namespace crash {

struct Outcome {
  bool killed = false;  // ended by SIGKILL
  int exit_code = -1;   // when it exited
  int calls = 0;        // calls counted while armed (when it exited)
  std::string output;   // what the child wrote to its report before it ended
};

// Runs `work` in a child with `plan` armed around it. `work` reports through `say` (kept when
// the child is killed) and returns the child's exit code.
Outcome RunWithFault(Plan plan, const std::function<int(const std::function<void(const std::string&)>& say)>& work);

// Runs `work` unarmed in a child that is killed after `delay_us` microseconds.
Outcome RunAndKillAfter(int delay_us, const std::function<int(const std::function<void(const std::string&)>& say)>& work);

// Runs `read` in a fresh child and returns what it returned (or "child failed: ..." when it
// died).
std::string ReadInFreshProcess(const std::function<std::string()>& read);

// The number of fault points of `work`: its counted calls in a run without a fault. Fails the
// test when that run does not succeed.
int CountFaultPoints(const std::function<int(const std::function<void(const std::string&)>& say)>& work);

}  // namespace crash
