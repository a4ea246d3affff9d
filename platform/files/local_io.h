#pragma once
// Helpers over the local file system shared by the file functions.
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "platform/base/status.h"
#include "platform/files/path.h"

namespace plat::files {

// The whole content of a local file. ERROR_FILE_NOT_FOUND when missing, ERROR_ACCESS_DENIED
// for a folder.
std::uint32_t ReadLocalFile(const std::filesystem::path& path, std::string* bytes);

// The read-only attribute lives in the permission bits: a file no one may write is read-only.
inline bool IsReadOnlyMode(mode_t mode) { return !S_ISDIR(mode) && (mode & 0222) == 0; }

// The error for a path that does not exist: the file is missing, or already its folder is.
inline std::uint32_t MissingError(const LocalPath& p) {
  return p.parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Stores the error as the thread's last error and returns it.
std::uint32_t Finish(std::uint32_t error);

}  // namespace plat::files
