/*
 * Keeps a file-backed hive's in-memory tree in step with its file and writes the tree back.
 * RefreshHive stats the file. It reads and parses the file only when the hive is not loaded or the
 * file's identity differs from the one last seen, and it then grafts the parsed tree onto the old
 * one so that nodes held by open handles survive. WriteHive replaces the file atomically and
 * records the new identity, so the hive's own write does not cause a reload. HiveWriteLock takes
 * an exclusive flock on a sibling ".lock" file, which registry.cpp holds across refresh, change
 * and write.
 */
#include "platform/registry/hive_store.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/atomic_file.h"
#include "platform/base/status.h"
#include "platform/registry/hive_file.h"

namespace plat::reg::detail {
namespace {

// Clears *id first, so a missing file yields an identity with exists false and every other field
// zero.
std::uint32_t Identify(const std::filesystem::path& file, FileIdentity* id) {
  *id = {};
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) {
    // ENOTDIR covers a path component that is a regular file; that case is also treated as no hive
    // file at all.
    if (errno == ENOENT || errno == ENOTDIR) return ERROR_SUCCESS;  // no file: an empty hive
    return Win32FromErrno(errno);
  }
  id->exists = true;
  id->device = st.st_dev;
  id->inode = st.st_ino;
  id->size = static_cast<std::uint64_t>(st.st_size);
  // Seconds and nanoseconds are folded into one number: 2 s plus 5 ns gives 2000000005.
  id->mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id->ctime_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return ERROR_SUCCESS;
}

// Reads until end of file and retries reads cut short by a signal. On a read error the loop stops
// and returns the error, and *bytes may hold a partial read.
std::uint32_t ReadWholeFile(const std::filesystem::path& file, std::string* bytes) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Win32FromErrno(errno);
  bytes->clear();
  char buf[65536];
  std::uint32_t error = ERROR_SUCCESS;
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = Win32FromErrno(errno);
    if (n <= 0) break;
    bytes->append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return error;
}

// Makes `old` match `fresh`, keeping the node (and so the open handles) of every key present in
// both. Volatile keys exist only in memory and stay.
void Graft(Key& old, Key& fresh, std::vector<Notification>* due) {
  // Names are matched without regard to case, so this also takes on a change of case made in the
  // file.
  old.name = fresh.name;
  old.class_name = std::move(fresh.class_name);
  old.last_write = fresh.last_write;
  old.values = std::move(fresh.values);
  // merged takes the file's order for keys the file holds; volatile keys kept from the old tree
  // are appended after them.
  std::vector<std::shared_ptr<Key>> merged;
  for (auto& child : fresh.sub_keys) {
    // The file holds this key, so it is persisted from now on even if it was created volatile.
    if (auto existing = old.FindSubKey(child->name)) {
      existing->is_volatile = false;
      Graft(*existing, *child, due);
      merged.push_back(std::move(existing));
    } else {
      // A key that is new in the file is adopted as it is. Its hive pointers must be set because
      // ParseHive leaves them unset.
      child->parent = &old;
      SetHive(*child, old.hive);
      merged.push_back(std::move(child));
    }
  }
  for (auto& child : old.sub_keys) {
    bool kept = false;
    // Linear search, so this pass is quadratic in the number of sub-keys.
    for (const auto& m : merged) kept = kept || m == child;
    if (kept) continue;
    // An old key that is absent from the file survives only if it is volatile. Otherwise it is
    // detached and marked deleted, and its watches become due.
    if (child->is_volatile) {
      merged.push_back(child);
    } else {
      child->parent = nullptr;
      MarkDeleted(*child, due);
    }
  }
  old.sub_keys = std::move(merged);
}

}  // namespace

// A private hive has no file: persisted() is false, so RefreshHive returns at once and the hive
// must start out loaded.
std::shared_ptr<Hive> NewPrivateHive() {
  auto hive = std::make_shared<Hive>();
  hive->root->hive = hive.get();
  hive->root->last_write = FileTimeNow();
  hive->loaded = true;
  return hive;
}

// Starts unloaded, so the first RefreshHive reads the file even if its identity happens to equal
// the zeroed `seen`.
std::shared_ptr<Hive> NewFileHive(std::filesystem::path file) {
  auto hive = std::make_shared<Hive>();
  hive->root->hive = hive.get();
  hive->file = std::move(file);
  return hive;
}

std::uint32_t RefreshHive(Hive& hive, std::vector<Notification>* due) {
  if (!hive.persisted()) return ERROR_SUCCESS;
  FileIdentity now;
  std::uint32_t error = Identify(hive.file, &now);
  // Fast path: the loaded tree already matches this version of the file.
  if (error == ERROR_SUCCESS && hive.loaded && now == hive.seen) return ERROR_SUCCESS;

  // fresh stays empty when there is no file. Grafting it then marks every non-volatile key
  // deleted.
  std::shared_ptr<Key> fresh = std::make_shared<Key>();
  std::string bytes;
  if (error == ERROR_SUCCESS && now.exists) error = ReadWholeFile(hive.file, &bytes);
  // On a stat or read error the tree and `loaded` are left as they were; only the problem text
  // changes.
  if (error != ERROR_SUCCESS) {
    hive.problem = hive.file.string() + ": " + Win32Message(error);
    return error;
  }
  if (now.exists) {
    std::string why;
    fresh = ParseHive(bytes, &why);
    if (!fresh) {
      hive.problem = hive.file.string() + ": " + why;
      hive.loaded = false;  // look again next time: the file may be repaired or removed
      return ERROR_REGISTRY_CORRUPT;
    }
  }
  // The tree is touched only after a successful parse, so a corrupt file never partly replaces it.
  Graft(*hive.root, *fresh, due);
  hive.problem.clear();
  hive.loaded = true;
  hive.seen = now;
  return ERROR_SUCCESS;
}

std::uint32_t WriteHive(Hive& hive) {
  std::error_code ec;
  // The hive's folder may not exist yet on the first write.
  std::filesystem::create_directories(hive.file.parent_path(), ec);
  if (ec) return Win32FromErrno(ec.value());
  // Mode 0600 restricts the file to its owner.
  std::uint32_t error = WriteFileAtomically(hive.file, SerializeHive(*hive.root), 0600);
  if (error != ERROR_SUCCESS) return error;
  // Recording the new identity stops the next RefreshHive from reloading what was just written. A
  // stat error here is returned even though the file was written.
  return Identify(hive.file, &hive.seen);
}

std::uint32_t HiveWriteLock::Acquire(const Hive& hive) {
  // Dropping any lock already held keeps a second Acquire from leaking a descriptor.
  Release();
  std::error_code ec;
  std::filesystem::create_directories(hive.file.parent_path(), ec);
  if (ec) return Win32FromErrno(ec.value());
  std::string lock_file = hive.file.string() + ".lock";
  // The lock lives in a separate file because atomic replacement gives the hive file a new
  // identity. A flock on the replaced file would not exclude a writer that opens the new one.
  fd_ = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return Win32FromErrno(errno);
  // Blocks until no other holder remains and retries when a signal interrupts the wait.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    std::uint32_t error = Win32FromErrno(errno);
    Release();
    return error;
  }
  return ERROR_SUCCESS;
}

void HiveWriteLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  fd_ = -1;
}

}  // namespace plat::reg::detail
