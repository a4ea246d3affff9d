#pragma once
// Platform paths on the local file system.
//
//  - "\" and "/" both separate; empty and "." components are dropped, ".." removes the
//    component before it (as the platform normalises paths before it opens them).
//  - "\\host\share\rest" goes through the share table (share_table.h) to a local folder. Such a
//    path never leaves its share: a ".." above the share's root, or a symbolic link whose target
//    lies outside it (or cannot be resolved), gives ERROR_ACCESS_DENIED.
//  - "\x\y" and "/x/y" are local absolute paths; anything else is relative to the working folder.
//    "C:\..." gives ERROR_INVALID_DRIVE: there are no drives.
//  - A component that does not exist under its exact name matches an existing entry that differs
//    only in case ("\MACHINE" finds "Machine"); a name that matches nothing is kept as given, so
//    new files and folders are created with the case the caller wrote.
//  - Components holding control characters or any of  " * ? < > |  give ERROR_INVALID_NAME.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plat::files {

struct LocalPath {
  std::filesystem::path path;        // the local path, components matched to existing names
  std::string given_name;            // the last component as the caller wrote it
  bool exists = false;               // an entry of that name exists (a link counts, dangling too)
  bool parent_exists = false;        // the folder that holds the last component exists
  std::filesystem::path share_root;  // the share's local folder when reached through a share
  bool is_share_root = false;        // the path is the root of its share itself
};

std::uint32_t ResolvePath(std::string_view platform_path, LocalPath* out);

// Whether the symbolic link at `link` resolves to a place inside `root` (a canonical folder).
bool LinkStaysInside(const std::filesystem::path& link, const std::filesystem::path& root);

// Whether a name read from a listing reaches exactly that entry when joined to its folder: not
// empty, not "." or "..", no separator ("\" or "/", which a path would split at) and none of the
// characters paths refuse. A Linux file name may hold "\" ("..\..\{B}" is one name there); joined,
// it would spell a path that leads elsewhere.
bool IsSingleComponent(std::string_view name);

// folder + "\" + name (no second separator when the folder ends in one).
std::string JoinPath(std::string_view folder, std::string_view name);

// Whether the path names something on a share ("\\host\...", either separator): where a
// path read from the directory (a GPO's folder) must lead, never to this machine's own files.
bool IsSharePath(std::string_view platform_path);

// A UNC path taken apart: its server, its share, and the names below the share's root with
// "." and ".." applied. ParseUncPath fills host and share whenever the path names them, also
// when it then fails: ERROR_BAD_NETPATH without a share, ERROR_INVALID_NAME for a name the
// platform refuses, ERROR_ACCESS_DENIED for a ".." above the share's root.
struct UncPath {
  std::string host;
  std::string share;
  std::vector<std::string> names;
};
std::uint32_t ParseUncPath(std::string_view platform_path, UncPath* out);

// Splits off the last component: "\\h\s\dir\*.ini" -> ("\\h\s\dir", "*.ini").
void SplitLastComponent(std::string_view platform_path, std::string_view* folder,
                        std::string_view* name);

}  // namespace plat::files
