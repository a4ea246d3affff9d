/*
 * Wraps the platform's folder calls with checks on paths and a last error the caller can read.
 * DeleteTree and CopyTree hand the walk to the platform. CreatePath trims trailing separators,
 * then judges the result by whether the folder exists afterwards. FolderWithin resolves both paths
 * and compares them component by component. CopyTree and SameFolder are built on it: CopyTree
 * refuses a target within the source, and SameFolder asks within in both directions. Fail and
 * Succeed set the thread's last error before returning, so the bool and the error always agree.
 */
#include "directory/folder_tree.h"

#include <filesystem>
#include <string>

#include "platform/base/status.h"
#include "platform/files/file_ops.h"
#include "platform/files/folder_walk.h"
#include "platform/files/path.h"
#include "platform/files/redirector.h"

namespace files = plat::files;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// At least one character is kept, so a root such as "/" survives: "a\\b//" becomes "a\\b", while
// "/" stays "/".
std::string TrimTrailingSeparators(std::string_view path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

bool Fail(std::uint32_t error) {
  plat::SetLastError(error);
  return false;
}

bool Succeed() {
  plat::SetLastError(ERROR_SUCCESS);
  return true;
}

// The folder a platform path reaches, links resolved; empty when it cannot be told.
std::filesystem::path RealFolder(std::string_view path) { return files::ComparableLocation(path); }

}  // namespace

bool DeleteTree(std::string_view path, bool remove_self) {
  files::DeleteTreeOptions options;
  options.remove_self = remove_self;
  return files::DeleteFolderTree(path, options) == ERROR_SUCCESS;
}

bool CreatePath(std::string_view path) {
  const std::string full = TrimTrailingSeparators(path);
  // Trimming never empties a non-empty path, so this is reached only for an empty argument.
  if (full.empty()) return Fail(ERROR_INVALID_NAME);
  // Success means the path exists at the end, also when another process made it meanwhile.
  const std::uint32_t error = files::CreateFolderPath(full);
  // Existence is checked whatever CreateFolderPath returned, so a folder made at the same moment
  // by someone else still counts as success.
  if (files::FolderExists(full)) return Succeed();
  // When creation claimed success but the folder is missing, ERROR_PATH_NOT_FOUND stands in, so a
  // false result never carries ERROR_SUCCESS.
  return Fail(error != ERROR_SUCCESS ? error : ERROR_PATH_NOT_FOUND);
}

bool CopyTree(std::string_view source, std::string_view target) {
  // The check applies only when the source exists; a missing source goes straight to the walk. A
  // target of "Src" or "src\\Copy" for the source "Src" is refused before anything is copied.
  if (files::FolderExists(source) && FolderWithin(target, source)) return Fail(ERROR_INVALID_PARAMETER);
  return files::CopyFolderTree(source, target) == ERROR_SUCCESS;
}

bool SameFolder(std::string_view a, std::string_view b) { return FolderWithin(a, b) && FolderWithin(b, a); }

bool FolderWithin(std::string_view path, std::string_view folder) {
  const std::filesystem::path inner = RealFolder(path);
  const std::filesystem::path outer = RealFolder(folder);
  // A path that cannot be resolved makes both FolderWithin and SameFolder answer false.
  if (inner.empty() || outer.empty()) return false;
  auto i = inner.begin();
  // Every component of outer must match the component at the same place in inner, and inner may go
  // on beyond it: outer a/b and inner a/b/c gives true, while inner a runs out and gives false.
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}
