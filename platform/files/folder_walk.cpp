/*
 * Implements the depth-first tree walk and the check, delete and copy built on it. Walk lists each
 * folder through FindFiles and refuses names that are not one component. It calls the visitor for
 * each entry, treating links as files so they are never descended into, and records the failing
 * path in a string shared by the whole walk. Each public call inspects the root with GetEntryInfo,
 * runs one or two walks, and ends through Finish, which hands the failing path to the caller only
 * on failure.
 */
#include "platform/files/folder_walk.h"

#include <vector>

#include "platform/base/status.h"
#include "platform/files/find_files.h"
#include "platform/files/local_io.h"
#include "platform/files/path.h"

namespace plat::files {
namespace {

bool IsLink(const FileInfo& info) { return (info.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

bool IsFolder(const FileInfo& info) {
  return !IsLink(info) && (info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsMissing(std::uint32_t error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A non-folder gets kFile; a folder gets kEnterFolder, its own walk, then kLeaveFolder. A failed
// listing names the folder itself; a failed visit or bad name names the entry, unless a deeper
// failure already filled *failed.
std::uint32_t Walk(const std::string& folder, const TreeVisitor& visit, std::string* failed) {
  std::vector<FileInfo> entries;
  if (std::uint32_t error = FindFiles(JoinPath(folder, "*"), &entries); error != ERROR_SUCCESS) {
    *failed = folder;
    return error;
  }
  for (const FileInfo& info : entries) {
    const TreeEntry entry{JoinPath(folder, info.name), info};
    auto fail = [&](std::uint32_t error) {
      if (failed->empty()) *failed = entry.path;
      return error;
    };
    // Checked before any visit, so nothing is done to the path that a name like "..\x" would
    // spell.
    if (!IsSingleComponent(info.name)) return fail(ERROR_INVALID_NAME);
    if (!IsFolder(info)) {
      if (std::uint32_t error = visit(WalkStep::kFile, entry)) return fail(error);
      continue;
    }
    if (std::uint32_t error = visit(WalkStep::kEnterFolder, entry)) return fail(error);
    // Returned without fail, so the path the inner walk recorded stays.
    if (std::uint32_t error = Walk(entry.path, visit, failed)) return error;
    if (std::uint32_t error = visit(WalkStep::kLeaveFolder, entry)) return fail(error);
  }
  return ERROR_SUCCESS;
}

// Ends a public call: the failing path (or none) to the caller, the error as the last error.
std::uint32_t Finish(std::uint32_t error, const std::string& failed, std::string* failed_path) {
  if (failed_path) *failed_path = error == ERROR_SUCCESS ? std::string() : failed;
  return files::Finish(error);
}

// Visitor for the check pass: only kFile steps are checked, and a file with the read-only
// attribute fails with ERROR_ACCESS_DENIED.
std::uint32_t FindReadOnly(WalkStep step, const TreeEntry& entry) {
  const bool read_only = step == WalkStep::kFile && (entry.info.attributes & FILE_ATTRIBUTE_READONLY);
  return read_only ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

// A folder the copy writes into: made when missing, refused when it is a link or a file.
std::uint32_t EnsureTargetFolder(const std::string& path) {
  FileInfo info;
  const std::uint32_t error = GetEntryInfo(path, &info);
  if (IsMissing(error)) return CreateFolderPath(path);
  if (error != ERROR_SUCCESS) return error;
  if (IsLink(info)) return ERROR_NOT_SUPPORTED;
  return IsFolder(info) ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
}

}  // namespace

std::uint32_t WalkFolderTree(std::string_view folder, const TreeVisitor& visit,
                             std::string* failed_path) {
  std::string failed;
  return Finish(Walk(std::string(folder), visit, &failed), failed, failed_path);
}

std::uint32_t CheckFolderTreeDeletable(std::string_view folder, std::string* failed_path) {
  std::string failed(folder);
  FileInfo root;
  std::uint32_t error = GetEntryInfo(folder, &root);
  // A missing root or a link root counts as deletable, as DeleteFolderTree with remove_self
  // succeeds on both.
  if (IsMissing(error) || (error == ERROR_SUCCESS && IsLink(root))) return Finish(0, failed, failed_path);
  if (error == ERROR_SUCCESS && !IsFolder(root)) error = ERROR_DIRECTORY;
  if (error != ERROR_SUCCESS) return Finish(error, failed, failed_path);
  // Cleared so that the walk's own failing entry is reported, not the root.
  failed.clear();
  return Finish(Walk(std::string(folder), FindReadOnly, &failed), failed, failed_path);
}

std::uint32_t DeleteFolderTree(std::string_view folder, const DeleteTreeOptions& options,
                               std::string* failed_path) {
  const std::string root_path(folder);
  std::string failed = root_path;
  FileInfo root;
  std::uint32_t error = GetEntryInfo(root_path, &root);
  if (IsMissing(error)) return Finish(ERROR_SUCCESS, failed, failed_path);
  if (error != ERROR_SUCCESS) return Finish(error, failed, failed_path);
  if (IsLink(root)) {
    error = options.remove_self ? DeleteFile(root_path) : ERROR_NOT_SUPPORTED;
    return Finish(error, failed, failed_path);
  }
  if (!IsFolder(root)) return Finish(ERROR_DIRECTORY, failed, failed_path);

  failed.clear();
  if (options.check_first) {
    // A pass that removes nothing: a read-only file or unreachable name fails here before the
    // deleting walk starts.
    error = Walk(root_path, FindReadOnly, &failed);
    if (error != ERROR_SUCCESS) return Finish(error, failed, failed_path);
  }
  error = Walk(
      root_path,
      [](WalkStep step, const TreeEntry& entry) -> std::uint32_t {
        // Files and links are removed as entries; a folder is removed on kLeaveFolder, after its
        // contents are gone.
        if (step == WalkStep::kFile) return DeleteFile(entry.path);
        if (step == WalkStep::kLeaveFolder) return RemoveFolder(entry.path);
        return ERROR_SUCCESS;
      },
      &failed);
  if (error != ERROR_SUCCESS || !options.remove_self) return Finish(error, failed, failed_path);
  failed = root_path;
  error = RemoveFolder(root_path);
  // A root that vanished in the meantime still counts as removed.
  return Finish(IsMissing(error) ? ERROR_SUCCESS : error, failed, failed_path);
}

std::uint32_t CopyFolderTree(std::string_view source, std::string_view target,
                             std::string* failed_path) {
  std::string failed(source);
  FileInfo root;
  std::uint32_t error = GetEntryInfo(source, &root);
  if (IsMissing(error)) return Finish(ERROR_SUCCESS, failed, failed_path);
  if (error == ERROR_SUCCESS && IsLink(root)) error = ERROR_NOT_SUPPORTED;
  if (error == ERROR_SUCCESS && !IsFolder(root)) error = ERROR_DIRECTORY;
  if (error != ERROR_SUCCESS) return Finish(error, failed, failed_path);

  // The target folder of the entries being visited, innermost last. The target itself is made
  // only when the source holds something.
  std::vector<std::string> targets{std::string(target)};
  bool target_made = false;
  std::string target_failed;
  // Mirrors the source under targets.back(); target_failed is set before each step that can fail,
  // to the path that step would blame. Example: source S holds file a and folder M with file b,
  // target T. For a, T is made and a is copied to T\a. Entering M makes T\M and pushes it, b goes
  // to T\M\b, and leaving M pops back to T.
  auto copy = [&](WalkStep step, const TreeEntry& entry) -> std::uint32_t {
    if (step == WalkStep::kLeaveFolder) {
      targets.pop_back();
      return ERROR_SUCCESS;
    }
    if (!target_made) {
      target_failed = targets.front();
      if (std::uint32_t e = EnsureTargetFolder(targets.front())) return e;
      target_made = true;
    }
    const std::string to = JoinPath(targets.back(), entry.info.name);
    target_failed = to;
    if (step == WalkStep::kEnterFolder) {
      if (std::uint32_t e = EnsureTargetFolder(to)) return e;
      targets.push_back(to);
      return ERROR_SUCCESS;
    }
    target_failed = entry.path;
    // A source link is blamed on its own source path, not on the target.
    if (IsLink(entry.info)) return ERROR_NOT_SUPPORTED;
    target_failed = to;
    FileInfo existing;
    const std::uint32_t e = GetEntryInfo(to, &existing);
    // An existing target link is refused rather than written through; a missing target entry is
    // fine.
    if (e == ERROR_SUCCESS && IsLink(existing)) return ERROR_NOT_SUPPORTED;
    if (e != ERROR_SUCCESS && !IsMissing(e)) return e;
    return CopyFile(entry.path, to, /*fail_if_exists=*/false);
  };
  // A failure of the copy names what it could not copy or write; one of the walk itself, what
  // it could not read.
  bool copy_failed = false;
  failed.clear();
  error = Walk(
      std::string(source),
      [&](WalkStep step, const TreeEntry& entry) {
        const std::uint32_t e = copy(step, entry);
        // Reflects only the latest visit. The walk stops at the first error, so this is true
        // exactly when a visit, not a listing or name check, ended it.
        copy_failed = e != ERROR_SUCCESS;
        return e;
      },
      &failed);
  if (copy_failed) failed = target_failed;
  return Finish(error, failed, failed_path);
}

}  // namespace plat::files
