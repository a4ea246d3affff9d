/*
 * Starts the --run program with posix_spawnp and polls it for its end. Start copies the
 * environment without any existing display variable and adds the given display. It builds
 * null-terminated argv and envp arrays pointing into local strings, and resets the child's signal
 * mask and dispositions. Ended polls waitpid without blocking and records the result once.
 */
#include "desktop/child_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/ui/remote_display.h"

extern char** environ;

namespace webdesk {

bool ChildProgram::Start(const std::vector<std::string>& argv, const std::string& display,
                         std::string* error) {
  if (argv.empty()) {
    if (error) *error = "no program to run";
    return false;
  }
  const std::string prefix = std::string(plat::ui::kDisplayVariable) + "=";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    // Every existing "NAME=" entry for the display variable is dropped, so the child sees exactly
    // one, the one added next.
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
  }
  env.push_back(prefix + display);
  std::vector<char*> envp, args;
  // envp and args point into env and copy, which must stay alive until posix_spawnp returns.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // argv is const, and posix_spawnp needs char* pointers, so a mutable copy is made.
  std::vector<std::string> copy = argv;
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);

  // The desktop blocks and ignores signals its own way; the program starts with the defaults.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP}) sigaddset(&defaults, s);
  // An empty mask means the child starts with no signal blocked, whatever the desktop blocks.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int rc = ::posix_spawnp(&pid_, args[0], nullptr, &attr, args.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    pid_ = -1;
    if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  return true;
}

bool ChildProgram::Ended() {
  if (ended_ || pid_ < 0) return true;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  // 0 from WNOHANG means the child is still running.
  if (r == 0) return false;
  // Any other result ends polling, including a waitpid error. In that case exit_code_ keeps its
  // previous value.
  ended_ = true;
  if (r == pid_) {
    // A child killed by SIGTERM (15) reports 128 + 15 = 143.
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return true;
}

}  // namespace webdesk
