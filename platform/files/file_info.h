#pragma once
// A FileInfo from a local path.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/file_ops.h"

namespace plat::files {

// With follow_links a link describes what it points to (a dangling one the link itself). Without,
// a link describes itself: FILE_ATTRIBUTE_REPARSE_POINT, never a folder, size 0.
std::uint32_t InfoOfLocalPath(const std::filesystem::path& path, std::string name, FileInfo* info,
                              bool follow_links = true);

}  // namespace plat::files
