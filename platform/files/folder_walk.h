#pragma once
// The one walk over a folder tree, through the platform's file functions. Deleting and copying
// trees (a GPO's folder, its Machine and User folders on a paste, a backup) all go through it.
//
// The trees walked are written by others (a GPO's folder by everyone who may edit the GPO), so
// no entry is trusted to be what it seems:
//  - A symbolic link is an entry of its own and is never followed, wherever it points (listings
//    show it as FILE_ATTRIBUTE_REPARSE_POINT). Deleting removes the link itself; copying refuses
//    it with ERROR_NOT_SUPPORTED, as its target may be another GPO's folder, or the tree itself.
//  - A listed name is one component. A name that a path would read otherwise ("a\b",
//    "..\..\{B}"; path.h IsSingleComponent) cannot be reached as itself: the walk fails there with
//    ERROR_INVALID_NAME instead of acting on the path the name spells.
// Each walk stops at the first failure and leaves what it did; *failed_path (when given) names
// the entry that failed. The result is a Win32 error, also left as the thread's last error.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/file_ops.h"

namespace plat::files {

// One entry met by the walk: its platform path and what the listing said of it.
struct TreeEntry {
  std::string path;
  const FileInfo& info;
};

// What a visitor is called for: a file or link; a folder before its entries; the same folder
// after them.
enum class WalkStep { kFile, kEnterFolder, kLeaveFolder };

// Called for each entry below the folder (not the folder itself), depth first in the order of
// the listing; an error ends the walk with it.
using TreeVisitor = std::function<std::uint32_t(WalkStep, const TreeEntry&)>;

// Walks the tree below an existing folder. Links are visited as files.
std::uint32_t WalkFolderTree(std::string_view folder, const TreeVisitor& visit,
                             std::string* failed_path = nullptr);

struct DeleteTreeOptions {
  // Removes the folder itself too, or keeps it, emptied.
  bool remove_self = true;
  // Walks the whole tree before removing anything: a read-only file (ERROR_ACCESS_DENIED) or a
  // name that cannot be reached fails the delete with nothing removed, so the tree goes whole
  // or stays whole.
  bool check_first = false;
};

// Deletes a folder tree. A path that does not exist is success; a file is ERROR_DIRECTORY. The
// folder named may itself be a link: with remove_self the link goes, without it
// ERROR_NOT_SUPPORTED. A read-only file fails the walk (ERROR_ACCESS_DENIED).
std::uint32_t DeleteFolderTree(std::string_view folder, const DeleteTreeOptions& options,
                               std::string* failed_path = nullptr);

// What DeleteFolderTree with check_first would find before it removes anything: success when the
// whole tree can go (or does not exist).
std::uint32_t CheckFolderTreeDeletable(std::string_view folder, std::string* failed_path = nullptr);

// Copies every file and folder below `source` into `target` (created as needed), replacing files
// of the same name and keeping the target's other entries. A source that does not exist has
// nothing to copy (success); a file is ERROR_DIRECTORY. Never writes through a link: a link in
// the source, a source or target folder that is a link, or a target entry that is one gives
// ERROR_NOT_SUPPORTED. Copies carry no set-user-id or set-group-id bit (CopyFile).
std::uint32_t CopyFolderTree(std::string_view source, std::string_view target,
                             std::string* failed_path = nullptr);

}  // namespace plat::files
