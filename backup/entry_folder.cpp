/*
 * Keeps each GPO's backup folder in the store whole while it is rewritten or deleted.
 * WriteEntryFolder clears what a failed run left beside the entry, builds the new backup under the
 * ".partial" name, carries over link and security files from the earlier backup, writes the dump,
 * and then hands off to SwapIn. SwapIn tries a single exchange of the two folders and otherwise
 * falls back to two renames. DeleteEntryFolder, WriteEntryFolder and callers that probe the folder
 * all call RecoverEntryFolder first, so a kill between the two renames is put right before
 * anything reads or clears the entry.
 */
#include "backup/entry_folder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>

#include "backup/fault_injection.h"
#include "backup/store_layout.h"
#include "directory/folder_tree.h"
#include "platform/files/file_ops.h"
#include "platform/files/path.h"

namespace backup {
namespace {

namespace files = plat::files;

// Both sibling names come from the entry by suffix, so "store/corp.example/{G}" has
// "store/corp.example/{G}.partial" and "store/corp.example/{G}.replaced" beside it.
std::string Partial(std::string_view entry) { return std::string(entry) + ".partial"; }
std::string Replaced(std::string_view entry) { return std::string(entry) + ".replaced"; }

plat::Status FolderFailure(std::string_view what, std::string_view path, std::uint32_t error) {
  // A failing call that left no error code is still reported as a failure, as a write fault, so
  // the returned status never reads as success.
  if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
  return plat::Fail(HresultFromWin32(error), std::string(what) + " " + std::string(path) + ": " +
                                                 plat::Win32Message(error));
}

// Exchanges two existing folders in one step. ERROR_NOT_SUPPORTED where the file system (or a
// path that is not on this machine's disks) cannot.
std::uint32_t ExchangeFolders(std::string_view a, std::string_view b) {
  // The testing switch makes every swap take the two-rename path, so that path can be exercised
  // where an exchange would work.
  if (testing::RenameSwapForced()) return ERROR_NOT_SUPPORTED;
  files::LocalPath local_a, local_b;
  // renameat2 needs local paths, so a path that does not resolve to one is treated as "cannot
  // exchange" rather than as an error.
  if (files::ResolvePath(a, &local_a) != ERROR_SUCCESS || files::ResolvePath(b, &local_b) != ERROR_SUCCESS)
    return ERROR_NOT_SUPPORTED;
  if (::renameat2(AT_FDCWD, local_a.path.c_str(), AT_FDCWD, local_b.path.c_str(), RENAME_EXCHANGE) == 0)
    return ERROR_SUCCESS;
  // These errno values mean the exchange itself is unsupported, and they lead to the rename
  // fallback. Any other errno is a real failure and stops the swap.
  return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ? ERROR_NOT_SUPPORTED
                                                                   : plat::Win32FromErrno(errno);
}

// Puts the complete new backup at `partial` in the place of the one at `entry`.
plat::Status SwapIn(std::string_view partial, std::string_view entry) {
  // On the first backup there is nothing to swap with, so a plain move is enough.
  if (!files::FolderExists(entry)) {
    const std::uint32_t error = files::MoveFile(partial, entry);
    return error == ERROR_SUCCESS ? plat::Ok() : FolderFailure("Cannot move the new backup to", entry, error);
  }
  std::uint32_t error = ExchangeFolders(partial, entry);
  if (error == ERROR_SUCCESS) {
    // After the exchange, the partial name holds the earlier backup.
    FaultPoint("swapped");
    // The earlier backup, now at the partial name, is litter; the next backup clears it.
    DeleteTree(partial, true);
    return plat::Ok();
  }
  // Only "not supported" falls through to the renames. Any other exchange error leaves both
  // folders where they were.
  if (error != ERROR_NOT_SUPPORTED) return FolderFailure("Cannot swap in the new backup at", entry, error);

  const std::string replaced = Replaced(entry);
  if ((error = files::MoveFile(entry, replaced)) != ERROR_SUCCESS)
    return FolderFailure("Cannot set the earlier backup aside at", entry, error);
  FaultPoint("set aside");
  if ((error = files::MoveFile(partial, entry)) != ERROR_SUCCESS) {
    // Tries to put the earlier backup back. Its result is ignored, and if it fails, the earlier
    // backup stays at the replaced name for RecoverEntryFolder.
    files::MoveFile(replaced, entry);
    return FolderFailure("Cannot move the new backup to", entry, error);
  }
  FaultPoint("swapped");
  DeleteTree(replaced, true);
  return plat::Ok();
}

}  // namespace

void RecoverEntryFolder(std::string_view entry) {
  const std::string replaced = Replaced(entry);
  // Moves anything only when the entry name is free. If the entry exists, nothing moves, so a
  // completed swap is never undone.
  if (!files::FileExists(entry) && files::FolderExists(replaced)) files::MoveFile(replaced, entry);
}

plat::Status WriteEntryFolder(std::string_view entry, std::string_view gpo_folder, std::string_view dump) {
  // Recovery must come first: otherwise the clearing of the replaced name below would delete the
  // only copy of an earlier backup that a kill left set aside.
  RecoverEntryFolder(entry);
  const std::string partial = Partial(entry);
  if (!DeleteTree(partial, true) || !DeleteTree(Replaced(entry), true))
    return FolderFailure("Cannot clear what an earlier backup left at", partial, plat::GetLastError());

  const std::string copy = files::JoinPath(partial, kCopyFolderName);
  if (!CreatePath(copy)) return FolderFailure("Cannot create the backup folder", copy, plat::GetLastError());
  FaultPoint("staging created");
  if (!CopyTree(gpo_folder, copy))
    return FolderFailure("Cannot copy the GPO folder " + std::string(gpo_folder) + " to", copy, plat::GetLastError());
  FaultPoint("folder copied");
  // Link and security files are not produced here; they are copied from the earlier backup so that
  // a new backup keeps them.
  for (const char* reserved : {kLinksFileName, kSecurityFileName}) {
    const std::string earlier = files::JoinPath(entry, reserved);
    if (!files::FileExists(earlier)) continue;
    if (std::uint32_t error = files::CopyFile(earlier, files::JoinPath(partial, reserved), false); error != ERROR_SUCCESS)
      return FolderFailure("Cannot carry over", earlier, error);
  }
  const std::string dump_file = files::JoinPath(partial, kDumpFileName);
  if (std::uint32_t error = files::WriteFile(dump_file, dump); error != ERROR_SUCCESS)
    return FolderFailure("Cannot write the directory dump", dump_file, error);
  FaultPoint("dump written");
  // Nothing has touched the entry up to this point, so any failure above leaves the earlier backup
  // as it was.
  return SwapIn(partial, entry);
}

plat::Status DeleteEntryFolder(std::string_view entry) {
  RecoverEntryFolder(entry);
  // A missing folder counts as deleted, so a second call also succeeds.
  for (const std::string& folder : {std::string(entry), Partial(entry), Replaced(entry)})
    if (!DeleteTree(folder, true)) return FolderFailure("Cannot delete the backup folder", folder, plat::GetLastError());
  return plat::Ok();
}

}  // namespace backup
