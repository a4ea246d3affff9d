#pragma once
// A hive and, for a persisted one, its file: loading, taking in changes other writers made to
// the file, writing it back, and the lock file that serialises writers across processes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry/key_tree.h"

namespace plat::reg::detail {

// Identifies one version of a file; every atomic replacement gives a new one.
struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t mtime_ns = 0, ctime_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct Hive {
  std::shared_ptr<Key> root = std::make_shared<Key>();
  std::filesystem::path file;  // empty for a private hive
  bool loaded = false;         // the tree matches the file version `seen`
  FileIdentity seen;
  std::string problem;         // why the file could not be used, or empty

  bool persisted() const { return !file.empty(); }
};

std::shared_ptr<Hive> NewPrivateHive();
std::shared_ptr<Hive> NewFileHive(std::filesystem::path file);

// Brings a persisted hive up to date with its file (a missing file is an empty hive). Keys that
// disappeared from the file are marked deleted. Returns ERROR_REGISTRY_CORRUPT for a file that
// cannot be parsed, or the error reading it; the tree is then left as it was.
std::uint32_t RefreshHive(Hive& hive, std::vector<Notification>* due);

// Writes a persisted hive's tree to its file.
std::uint32_t WriteHive(Hive& hive);

// Holds the hive's lock file exclusively while a change is made and written.
class HiveWriteLock {
 public:
  HiveWriteLock() = default;
  ~HiveWriteLock() { Release(); }
  HiveWriteLock(const HiveWriteLock&) = delete;
  HiveWriteLock& operator=(const HiveWriteLock&) = delete;

  std::uint32_t Acquire(const Hive& hive);
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace plat::reg::detail
