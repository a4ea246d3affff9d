#pragma once
// Listing a folder: "\\h\s\dir\*.ini" lists the entries of dir whose names match the pattern
// (wildcard.h), sorted by name without regard to case. "." and ".." are never listed, so a
// recursive walk cannot climb out of the folder it walks. A symbolic link is listed as itself
// (FILE_ATTRIBUTE_REPARSE_POINT, never a folder), so a walk that descends into folders does not
// follow it (folder_walk.h is the walk). A folder with no matching entry gives
// success and an empty list; a missing folder ERROR_PATH_NOT_FOUND.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files/file_ops.h"

namespace plat::files {

std::uint32_t FindFiles(std::string_view pattern, std::vector<FileInfo>* entries);

}  // namespace plat::files
