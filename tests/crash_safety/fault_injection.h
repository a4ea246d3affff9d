#pragma once
// Faults injected into the file-system calls of this process, for the crash-safety tests.
//
// The test program defines write, pwrite, pwrite64, writev, fsync, fdatasync, ftruncate,
// rename and unlink itself (the platform's libraries and SQLite reach them through the
// dynamic linker, so the program's own definitions come first); each passes the call on to the
// C library. While a plan is armed, every such call on a regular file (and every rename and
// unlink) counts, and the call numbered `at` (from 1) gets the fault:
//   kKill          the process is killed with SIGKILL before the call takes effect;
//   kKillMidWrite  a write puts down half of its bytes, then the process is killed (a kill
//                  that arrives inside a write); other calls as kKill;
//   kDiskFull      this write and every later one fails with ENOSPC, as on a full disk.
// Meant for a child process made for one run (see kill_harness.h).
#include <cstddef>

namespace crash {

enum class Fault { kNone, kKill, kKillMidWrite, kDiskFull };

struct Plan {
  Fault fault = Fault::kNone;
  int at = 0;
};

// Starts counting (and faulting, per the plan) from now on.
void Arm(Plan plan);
// Stops; returns the number of calls counted since Arm.
int Disarm();

}  // namespace crash
