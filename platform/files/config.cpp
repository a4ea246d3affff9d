/*
 * Reads the platform configuration file and caches the parsed document across calls to
 * PlatformConfig::Current. The cache is keyed by a stat-based stamp of the file, and a changed
 * stamp triggers a fresh parse. Get and Entries read from the parsed IniDocument and strip quotes
 * from values with UnquoteValue on each read. SetPlatformConfigValue writes through WriteIniValue,
 * which changes the file and so the stamp that the next Current call compares.
 */
#include "platform/files/config.h"

#include <mutex>
#include <sys/stat.h>

#include "platform/base/state.h"
#include "platform/base/status.h"
#include "platform/files/ini_file.h"

namespace plat::files {
namespace {

// What identifies one version of the file; an atomic replace changes the inode, an edit in
// place the size or the modification time.
struct FileStamp {
  // The path is part of the stamp, so moving the state folder misses the cache even if the new
  // file's other fields happened to match.
  std::string path;
  // When exists is false every other field stays zero, so all missing files at one path compare
  // equal.
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long mtime_sec = 0;
  long mtime_nsec = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::filesystem::path& path) {
  FileStamp s;
  s.path = path.string();
  struct stat st;
  // A stat failure of any kind is treated as a missing file.
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime_sec = st.st_mtim.tv_sec;
  s.mtime_nsec = st.st_mtim.tv_nsec;
  return s;
}

}  // namespace

std::filesystem::path PlatformConfigPath() { return StateFolder() / "platform.conf"; }

std::shared_ptr<const PlatformConfig> PlatformConfig::Current() {
  // One cache for all threads. The lock covers the stamp check, the parse and the update, so two
  // callers never parse at once or see a half-set cache.
  static std::mutex mutex;
  static FileStamp cached_stamp;
  static std::shared_ptr<const PlatformConfig> cached;

  const std::filesystem::path path = PlatformConfigPath();
  std::lock_guard lock(mutex);
  FileStamp stamp = StampOf(path);
  // A hit hands out the same shared document. A caller's pointer stays valid even after a later
  // call replaces cached.
  if (cached && stamp == cached_stamp) return cached;
  auto config = std::make_shared<PlatformConfig>();
  LoadIniFile(path, &config->doc_);
  // A file that changed while it was read is read again on the next call.
  if (StampOf(path) == stamp) cached_stamp = stamp;
  else cached_stamp = FileStamp{};
  // The document is cached and returned even when the file changed under the read. A cleared stamp
  // has no path while StampOf always sets one, so the next call cannot match it and parses again.
  cached = config;
  return cached;
}

PlatformConfig PlatformConfig::FromText(std::string_view text) {
  PlatformConfig config;
  config.doc_ = IniDocument::Parse(text);
  return config;
}

std::optional<std::string> PlatformConfig::Get(std::string_view section,
                                               std::string_view key) const {
  auto value = doc_.Value(section, key);
  if (!value) return std::nullopt;
  // Quotes are stripped per read; the document itself keeps the raw text.
  return std::string(UnquoteValue(*value));
}

std::vector<std::pair<std::string, std::string>> PlatformConfig::Entries(
    std::string_view section) const {
  auto entries = doc_.Entries(section);
  for (auto& [key, value] : entries) value = std::string(UnquoteValue(value));
  return entries;
}

std::uint32_t SetPlatformConfigValue(std::string_view section, std::string_view key,
                                     std::optional<std::string_view> value) {
  std::error_code ec;
  // On a fresh home the state folder may not exist yet; creating it first lets WriteIniValue
  // create the file, and an existing folder is no error.
  std::filesystem::create_directories(StateFolder(), ec);
  if (ec) return Win32FromErrno(ec.value());
  return WriteIniValue(PlatformConfigPath(), section, key, value);
}

}  // namespace plat::files
