#pragma once
// INI files at local paths: loading, and the edits of the profile write functions, each
// written back atomically (the old file stays whole when the write fails). Names and text that
// would change the file's structure (line breaks, NUL, "=" in a key, "]" in a section name, a
// key or line that would read back as a section header) give ERROR_INVALID_PARAMETER.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/ini_document.h"

namespace plat::files {

// A missing file reads as an empty document and gives ERROR_FILE_NOT_FOUND.
std::uint32_t LoadIniFile(const std::filesystem::path& file, IniDocument* doc);

// key nullopt: deletes the section; value nullopt: deletes the key.
std::uint32_t WriteIniValue(const std::filesystem::path& file, std::string_view section,
                            std::optional<std::string_view> key,
                            std::optional<std::string_view> value);

// lines nullopt: deletes the section; otherwise replaces its entries with the lines.
std::uint32_t WriteIniSection(const std::filesystem::path& file, std::string_view section,
                              std::optional<std::span<const std::string>> lines);

}  // namespace plat::files
