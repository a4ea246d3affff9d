#pragma once
// INI files at local paths: loading, and the edits of the profile write functions, each
// written back atomically (the old file stays whole when the write fails). Names and text that
// would change the file's structure (line breaks, NUL, "=" in a key, "]" in a section name, a
// key or line that would read back as a section header) give ERROR_INVALID_PARAMETER.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/ini_document.h"

namespace plat::files {

// A missing file reads as an empty document and gives ERROR_FILE_NOT_FOUND.
std::uint32_t LoadIniFile(const std::filesystem::path& file, IniDocument* doc);

// The change a profile write makes to a document, once its arguments are checked.
using IniEdit = std::function<void(IniDocument&)>;
// key nullopt: deletes the section; value nullopt: deletes the key. The edit refers to the
// arguments, which must outlive it.
std::uint32_t IniValueEdit(std::string_view section, std::optional<std::string_view> key,
                           std::optional<std::string_view> value, IniEdit* edit);
// lines nullopt: deletes the section; otherwise replaces its entries with the lines.
std::uint32_t IniSectionEdit(std::string_view section,
                             std::optional<std::span<const std::string>> lines, IniEdit* edit);
// Applies an edit to a file's text: `after` is empty when nothing changes (the file stays as
// it is, and a missing file is not created for an edit that leaves it empty).
bool ApplyIniEdit(const std::optional<std::string>& before, const IniEdit& edit,
                  std::string* after);

// key nullopt: deletes the section; value nullopt: deletes the key.
std::uint32_t WriteIniValue(const std::filesystem::path& file, std::string_view section,
                            std::optional<std::string_view> key,
                            std::optional<std::string_view> value);

// lines nullopt: deletes the section; otherwise replaces its entries with the lines.
std::uint32_t WriteIniSection(const std::filesystem::path& file, std::string_view section,
                              std::optional<std::span<const std::string>> lines);

}  // namespace plat::files
