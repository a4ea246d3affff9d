#include "directory/folder_tree.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/base/status.h"
#include "platform/files/file_ops.h"
#include "platform/files/find_files.h"
#include "platform/files/path.h"

namespace files = plat::files;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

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

// Whether the entry at a platform path is a symbolic link (to anything).
bool IsLink(std::string_view path) {
  files::LocalPath local;
  struct stat st;
  return files::ResolvePath(path, &local) == ERROR_SUCCESS && local.exists &&
         ::lstat(local.path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The folder a platform path reaches, links resolved; empty when it cannot be told.
std::filesystem::path RealFolder(std::string_view path) {
  files::LocalPath local;
  if (files::ResolvePath(path, &local) != ERROR_SUCCESS) return {};
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(local.path, ec);
  return ec ? std::filesystem::path() : real;
}

bool DeleteEntries(std::string_view folder) {
  std::vector<files::FileInfo> entries;
  if (files::FindFiles(files::JoinPath(folder, "*"), &entries) != ERROR_SUCCESS) return false;
  for (const files::FileInfo& entry : entries) {
    const std::string path = files::JoinPath(folder, entry.name);
    const bool walk = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLink(path);
    if (walk ? !DeleteTree(path, true) : files::DeleteFile(path) != ERROR_SUCCESS) return false;
  }
  return true;
}

bool CopyEntries(std::string_view source, std::string_view target) {
  std::vector<files::FileInfo> entries;
  if (files::FindFiles(files::JoinPath(source, "*"), &entries) != ERROR_SUCCESS) return false;
  for (const files::FileInfo& entry : entries) {
    const std::string from = files::JoinPath(source, entry.name);
    const std::string to = files::JoinPath(target, entry.name);
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (IsLink(from)) return Fail(ERROR_NOT_SUPPORTED);
      if (!CreatePath(to) || !CopyEntries(from, to)) return false;
    } else {
      if (!CreatePath(target) || files::CopyFile(from, to, false) != ERROR_SUCCESS) return false;
    }
  }
  return Succeed();
}

}  // namespace

bool DeleteTree(std::string_view path, bool remove_self) {
  if (!files::FileExists(path)) return Succeed();
  if (remove_self && IsLink(path)) return files::DeleteFile(path) == ERROR_SUCCESS;
  if (!files::FolderExists(path)) return Fail(ERROR_DIRECTORY);
  if (!DeleteEntries(path)) return false;
  if (!remove_self) return Succeed();
  const std::uint32_t error = files::RemoveFolder(path);
  return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
             ? Succeed()
             : false;
}

bool CreatePath(std::string_view path) {
  const std::string full = TrimTrailingSeparators(path);
  if (full.empty()) return Fail(ERROR_INVALID_NAME);
  // Success means the path exists at the end, also when another process made it meanwhile.
  const std::uint32_t error = files::CreateFolderPath(full);
  if (files::FolderExists(full)) return Succeed();
  return Fail(error != ERROR_SUCCESS ? error : ERROR_PATH_NOT_FOUND);
}

bool CopyTree(std::string_view source, std::string_view target) {
  if (!files::FileExists(source)) return Succeed();
  if (!files::FolderExists(source)) return Fail(ERROR_DIRECTORY);
  if (FolderWithin(target, source)) return Fail(ERROR_INVALID_PARAMETER);
  return CopyEntries(source, target);
}

bool SameFolder(std::string_view a, std::string_view b) { return FolderWithin(a, b) && FolderWithin(b, a); }

bool FolderWithin(std::string_view path, std::string_view folder) {
  const std::filesystem::path inner = RealFolder(path);
  const std::filesystem::path outer = RealFolder(folder);
  if (inner.empty() || outer.empty()) return false;
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}
