/*
 * Runs persisting work in a forked child and collects what it reported and how it ended. Spawn
 * forks and gives the child the write end of a pipe. RunArmed arms the plan around the work, sends
 * each say line into the pipe, and after Disarm appends a trailer carrying the call count. Finish
 * reads the pipe to its end, reaps the child and splits the trailer off the report. A child killed
 * before Disarm writes no trailer, so its calls stay 0.
 */
#include "tests/crash_safety/kill_harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include <gtest/gtest.h>

namespace crash {
namespace {

using Work = std::function<int(const std::function<void(const std::string&)>&)>;

// The leading newline puts the trailer on its own line after the say lines. For example,
// "step\n\n#calls 12" gives calls 12 and output "step\n".
constexpr std::string_view kCallsLine = "\n#calls ";

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Forks; the child runs `body` with the pipe's write end and _exits with its result, so
// nothing of the test program's own teardown runs there.
pid_t Spawn(int* read_end, const std::function<int(int fd)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  // Flushes stdio buffers so that text buffered before the fork is not written a second time by
  // the child.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    int code = 98;
    try {
      code = body(fds[1]);
    } catch (...) {
      // A throwing body still ends the child through _exit, with code 99.
      code = 99;
    }
    ::_exit(code);
  }
  ::close(fds[1]);
  *read_end = fds[0];
  return pid;
}

Outcome Finish(pid_t pid, int read_end) {
  Outcome outcome;
  // Reads to end of file before waitpid, so the child can finish writing. End of file comes once
  // every write end is closed, which is why Spawn closes the parent's copy.
  outcome.output = ReadAll(read_end);
  ::close(read_end);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A killed child leaves exit_code at -1.
  outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
  if (const std::size_t at = outcome.output.rfind(kCallsLine); at != std::string::npos) {
    outcome.calls = std::stoi(outcome.output.substr(at + kCallsLine.size()));
    outcome.output.resize(at);
  }
  return outcome;
}

int RunArmed(int fd, Plan plan, const Work& work) {
  auto say = [fd](const std::string& text) { WriteAll(fd, text + "\n"); };
  Arm(plan);
  const int code = work(say);
  const int calls = Disarm();
  WriteAll(fd, std::string(kCallsLine) + std::to_string(calls));
  return code;
}

}  // namespace

Outcome RunWithFault(Plan plan, const Work& work) {
  int read_end = -1;
  const pid_t pid = Spawn(&read_end, [&](int fd) { return RunArmed(fd, plan, work); });
  if (pid < 0) return {};
  return Finish(pid, read_end);
}

Outcome RunAndKillAfter(int delay_us, const Work& work) {
  int read_end = -1;
  const pid_t pid = Spawn(&read_end, [&](int fd) { return RunArmed(fd, Plan{}, work); });
  if (pid < 0) return {};
  ::usleep(static_cast<useconds_t>(delay_us));
  ::kill(pid, SIGKILL);
  return Finish(pid, read_end);
}

std::string ReadInFreshProcess(const std::function<std::string()>& read) {
  int read_end = -1;
  const pid_t pid = Spawn(&read_end, [&](int fd) {
    WriteAll(fd, read());
    return 0;
  });
  if (pid < 0) return "child failed: fork";
  const Outcome outcome = Finish(pid, read_end);
  if (outcome.exit_code != 0)
    return "child failed: exit " + std::to_string(outcome.exit_code) + (outcome.killed ? " (killed)" : "");
  return outcome.output;
}

int CountFaultPoints(const Work& work) {
  const Outcome clean = RunWithFault(Plan{}, work);
  EXPECT_EQ(clean.exit_code, 0) << clean.output;
  EXPECT_GT(clean.calls, 0) << "the work reached none of the calls that can fail";
  return clean.calls;
}

}  // namespace crash
