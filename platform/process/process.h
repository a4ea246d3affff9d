#pragma once
// Starting a program from a command line (command_line.h), without a shell: the first token
// names the program (program_table.h), the others become its arguments untouched. The child
// inherits the environment, the working folder and the open handles.
#include <cstdint>
#include <string_view>
#include <sys/types.h>

namespace plat::process {

inline constexpr std::uint32_t kStillActive = 259;
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

class Process {
 public:
  Process() = default;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  // Never ends the child. One still running is reaped in the background when it exits, so a
  // program started and forgotten leaves no zombie behind.
  ~Process();

  // Returns a Win32 error: ERROR_FILE_NOT_FOUND for an unknown program, ERROR_ACCESS_DENIED
  // for one that may not be run, ERROR_BAD_EXE_FORMAT for a file that is no program.
  static std::uint32_t Start(std::string_view command_line, Process* out);

  pid_t id() const { return pid_; }
  // ERROR_SUCCESS once the process has ended, ERROR_TIMEOUT when it still runs after timeout_ms.
  std::uint32_t Wait(std::uint32_t timeout_ms = kInfinite);
  // kStillActive while running; then its exit status, or 128 + the signal that ended it.
  std::uint32_t ExitCode();

 private:
  bool Poll(bool block);
  void Release();

  pid_t pid_ = -1;
  bool ended_ = false;
  std::uint32_t exit_code_ = kStillActive;
};

}  // namespace plat::process
