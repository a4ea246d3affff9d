/*
 * Runs a program without a shell: the command line is split, the program is resolved through the
 * program table, and the child is spawned with the caller's environment. Process owns the child's
 * pid. Poll reaps the child with waitpid and caches ended_ and exit_code_, and both Wait and
 * ExitCode go through Poll. Release hands a still-running child to a detached reaper thread, so
 * moving or destroying a Process never kills its child.
 */
#include "platform/process/process.h"

#include <cerrno>
#include <chrono>
#include <spawn.h>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "platform/base/status.h"
#include "platform/process/command_line.h"
#include "platform/process/program_table.h"

extern char** environ;

namespace plat::process {
namespace {

// A missing file and a bad executable format get their own Win32 codes; other errno values go
// through the shared mapping.
std::uint32_t SpawnError(int err) {
  switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    default: return Win32FromErrno(err);
  }
}

}  // namespace

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), ended_(other.ended_), exit_code_(other.exit_code_) {
  // The source gives up the pid, so its destructor leaves the child alone.
  other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // Releases any child this object held before taking over the other's.
    Release();
    pid_ = other.pid_;
    ended_ = other.ended_;
    exit_code_ = other.exit_code_;
    other.pid_ = -1;
  }
  return *this;
}

Process::~Process() { Release(); }

void Process::Release() {
  // A child that has already ended is reaped by this Poll; only one still running gets a reaper
  // thread.
  if (pid_ > 0 && !Poll(false)) {
    pid_t pid = pid_;
    try {
      std::thread([pid] {
        int status;
        // Retries when a signal interrupts the wait; the thread ends once the child is reaped.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    } catch (const std::system_error&) {
      // No thread to spare: the child stays a zombie until this process ends.
    }
  }
  pid_ = -1;
}

std::uint32_t Process::Start(std::string_view command_line, Process* out) {
  std::vector<std::string> args = SplitCommandLine(command_line);
  if (args.empty()) return ERROR_INVALID_PARAMETER;
  std::filesystem::path program;
  if (std::uint32_t err = FindProgram(args[0], &program); err != ERROR_SUCCESS) return err;
  // The child's argv[0] becomes the resolved local path, not the name given on the command line.
  args[0] = program.string();
  std::vector<char*> argv;
  // argv points into args, which must stay alive until posix_spawn returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid;
  int err = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (err != 0) return SpawnError(err);
  *out = Process();
  out->pid_ = pid;
  return ERROR_SUCCESS;
}

bool Process::Poll(bool block) {
  // An empty object counts as ended, so Release and ExitCode do nothing more for it.
  if (ended_ || pid_ <= 0) return true;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  // With WNOHANG, a result of 0 means the child still runs.
  if (r == 0) return false;
  ended_ = true;
  if (r < 0) {
    exit_code_ = 0;  // reaped elsewhere; its status is gone
  } else if (WIFEXITED(status)) {
    exit_code_ = static_cast<std::uint32_t>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    // Signal deaths follow the shell convention, so SIGKILL gives 137.
    exit_code_ = 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  }
  return true;
}

std::uint32_t Process::Wait(std::uint32_t timeout_ms) {
  if (pid_ <= 0) return ERROR_INVALID_HANDLE;
  if (timeout_ms == kInfinite) {
    Poll(true);
    return ERROR_SUCCESS;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // Polls every 5 ms; a timeout of 0 still polls once before reporting ERROR_TIMEOUT.
  while (!Poll(false)) {
    if (std::chrono::steady_clock::now() >= deadline) return ERROR_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ERROR_SUCCESS;
}

std::uint32_t Process::ExitCode() {
  // Non-blocking, so while the child runs exit_code_ stays kStillActive.
  Poll(false);
  return exit_code_;
}

}  // namespace plat::process
