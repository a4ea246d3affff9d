#pragma once
// The program the desktop starts for --run: its arguments go to it untouched (no shell), and
// it finds the display in NIMBA_DISPLAY.
#include <string>
#include <sys/types.h>
#include <vector>

namespace webdesk {

class ChildProgram {
 public:
  // Starts argv[0] (looked up along PATH when it has no slash) with NIMBA_DISPLAY set to
  // 'display'; false with 'error' set when it cannot be started.
  bool Start(const std::vector<std::string>& argv, const std::string& display, std::string* error);
  pid_t pid() const { return pid_; }
  // Whether the program has ended (without waiting); its exit code then in exit_code().
  bool Ended();
  // Its exit status, or 128 + the signal that ended it.
  int exit_code() const { return exit_code_; }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int exit_code_ = 0;
};

}  // namespace webdesk
