/*
 * Replaces the process's file-writing, syncing, truncating, renaming and unlinking functions by
 * defining them under their C names. Each replacement asks Count, or CountFd (which counts regular
 * files only), what to do, then forwards to the real function. Arm sets a plan and resets the
 * count, and Disarm stops counting and returns it. At the planned call number a plan can kill the
 * process, write half and then die, or make writes fail as on a full disk.
 */
#include "tests/crash_safety/fault_injection.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace crash {
namespace {

// plan.at is the 1-based call number where the fault fires, counted across all wrapped functions
// together.
Plan g_plan;
bool g_armed = false;
int g_calls = 0;
// Once set, every later write fails with ENOSPC until the next Arm, like a disk that stays full.
bool g_disk_full = false;

template <typename F>
F Real(const char* name) {
  // RTLD_NEXT finds the next definition after this one in lookup order, which is the library
  // function these wrappers hide.
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool IsRegularFile(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

enum class Action { kProceed, kHalfThenDie, kFailNoSpace };

// Counts one call and says what to do with it. `is_write` marks calls that put data down.
Action Count(bool is_write) {
  if (!g_armed) return Action::kProceed;
  // Writes on a full disk return before the increment, so they are not counted.
  if (g_disk_full && is_write) return Action::kFailNoSpace;
  // For example, with at = 3, the third counted call of any kind gets the fault, and all other
  // calls proceed.
  if (++g_calls != g_plan.at) return Action::kProceed;
  switch (g_plan.fault) {
    case Fault::kNone: break;
    case Fault::kKill: ::raise(SIGKILL); break;
    case Fault::kKillMidWrite:
      // A write at this point is torn and then killed; any other call is killed outright.
      if (is_write) return Action::kHalfThenDie;
      ::raise(SIGKILL);
      break;
    case Fault::kDiskFull:
      if (!is_write) {
        // The disk fills at a write, so a non-write at this point moves the fault to the next
        // call. This repeats until a write arrives: with at = 2 on an fsync, a write at call 3
        // fails.
        ++g_plan.at;  // the disk fills at the next write
        break;
      }
      g_disk_full = true;
      return Action::kFailNoSpace;
  }
  return Action::kProceed;
}

Action CountFd(int fd, bool is_write) {
  // Only regular files count, so writes to pipes or sockets pass through untouched and never use
  // up a fault point.
  if (!g_armed || !IsRegularFile(fd)) return Action::kProceed;
  return Count(is_write);
}

ssize_t NoSpace() {
  errno = ENOSPC;
  return -1;
}

}  // namespace

void Arm(Plan plan) {
  g_plan = plan;
  // The count and the full-disk state are reset, so each plan starts from call 1 on an empty disk.
  g_calls = 0;
  g_disk_full = false;
  g_armed = true;
}

int Disarm() {
  g_armed = false;
  // After a run with kNone planned, this is the number of places a fault can be put.
  return g_calls;
}

}  // namespace crash

using crash::Action;

extern "C" {

ssize_t write(int fd, const void* buf, size_t count) {
  // static, so the lookup happens once per wrapper.
  static auto real = crash::Real<ssize_t (*)(int, const void*, size_t)>("write");
  switch (crash::CountFd(fd, true)) {
    case Action::kProceed: break;
    case Action::kHalfThenDie:
      // Half the bytes reach the file before the kill, leaving a torn write for the reader to
      // face.
      real(fd, buf, count / 2);
      ::raise(SIGKILL);
      break;
    case Action::kFailNoSpace: return crash::NoSpace();
  }
  return real(fd, buf, count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  static auto real = crash::Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  switch (crash::CountFd(fd, true)) {
    case Action::kProceed: break;
    case Action::kHalfThenDie:
      real(fd, buf, count / 2, offset);
      ::raise(SIGKILL);
      break;
    case Action::kFailNoSpace: return crash::NoSpace();
  }
  return real(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
  static auto real = crash::Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  switch (crash::CountFd(fd, true)) {
    case Action::kProceed: break;
    case Action::kHalfThenDie:
      real(fd, buf, count / 2, offset);
      ::raise(SIGKILL);
      break;
    case Action::kFailNoSpace: return crash::NoSpace();
  }
  return real(fd, buf, count, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int iovcnt) {
  static auto real = crash::Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
  switch (crash::CountFd(fd, true)) {
    case Action::kProceed: break;
    case Action::kHalfThenDie:
      // writev is torn at its first piece rather than at half its bytes.
      if (iovcnt > 0) real(fd, iov, 1);  // the first piece only
      ::raise(SIGKILL);
      break;
    case Action::kFailNoSpace: return crash::NoSpace();
  }
  return real(fd, iov, iovcnt);
}

int fsync(int fd) {
  static auto real = crash::Real<int (*)(int)>("fsync");
  // Non-writes never get a no-space failure; the only fault they can take is a kill raised inside
  // Count, so the returned action can be ignored.
  crash::CountFd(fd, false);
  return real(fd);
}

int fdatasync(int fd) {
  static auto real = crash::Real<int (*)(int)>("fdatasync");
  crash::CountFd(fd, false);
  return real(fd);
}

int ftruncate(int fd, off_t length) {
  static auto real = crash::Real<int (*)(int, off_t)>("ftruncate");
  crash::CountFd(fd, false);
  return real(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  static auto real = crash::Real<int (*)(int, off64_t)>("ftruncate64");
  crash::CountFd(fd, false);
  return real(fd, length);
}

int rename(const char* from, const char* to) {
  static auto real = crash::Real<int (*)(const char*, const char*)>("rename");
  // rename and unlink take paths rather than descriptors, so they are counted whatever file they
  // touch.
  crash::Count(false);
  return real(from, to);
}

int unlink(const char* path) {
  static auto real = crash::Real<int (*)(const char*)>("unlink");
  crash::Count(false);
  return real(path);
}

}  // extern "C"
