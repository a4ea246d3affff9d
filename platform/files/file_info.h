#pragma once
// A FileInfo from a local path (links followed; a dangling link describes the link itself).
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/file_ops.h"

namespace plat::files {

std::uint32_t InfoOfLocalPath(const std::filesystem::path& path, std::string name, FileInfo* info);

}  // namespace plat::files
