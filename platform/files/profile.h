#pragma once
// Private-profile (INI) files by platform path, with the platform's semantics:
//
//  - section and key names compare without regard to case; the file keeps their case and order;
//  - blanks around keys and values are trimmed; the value read drops one pair of surrounding
//    double or single quotes, the section read returns lines as they stand ("key=value");
//  - lines without "=" are returned by the section read and kept when other lines change;
//    comments (";") and blank lines are kept but never returned;
//  - a file with a UTF-16 byte-order mark is read and written as UTF-16, others as UTF-8 (a UTF-8
//    byte-order mark is kept); line ends (CRLF or LF) are kept, new files get CRLF;
//  - every write replaces the file atomically, only when its content changes; a read-only file
//    gives ERROR_ACCESS_DENIED and a missing folder ERROR_PATH_NOT_FOUND.
//
// Buffer forms count sizes in bytes of UTF-8 and behave as the classic calls: a value longer
// than the buffer is cut to size - 1 bytes plus NUL; a list (double-NUL terminated) that does
// not fit is cut and ends in two NULs, and the result is then size - 2. A cut never splits a
// character, so a value cut before a multi-byte character returns fewer than size - 1 bytes.
// Reads leave ERROR_FILE_NOT_FOUND (or the path's error) as the last error when the file cannot
// be read, and then answer as for an empty file.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat::files {

std::uint32_t GetProfileString(std::string_view file, std::string_view section,
                               std::string_view key, std::string_view default_value, char* buffer,
                               std::uint32_t size);
std::uint32_t GetProfileSection(std::string_view file, std::string_view section, char* buffer,
                                std::uint32_t size);
std::uint32_t GetProfileSectionNames(std::string_view file, char* buffer, std::uint32_t size);

// The value, or the default (trailing blanks removed, as the platform does) when missing.
std::string ReadProfileString(std::string_view file, std::string_view section,
                              std::string_view key, std::string_view default_value = {});
// The section's lines; empty when the section is missing.
std::vector<std::string> ReadProfileSection(std::string_view file, std::string_view section);
std::vector<std::string> ReadProfileSectionNames(std::string_view file);

// key nullopt deletes the section, value nullopt deletes the key; creates file and section.
std::uint32_t WriteProfileString(std::string_view file, std::string_view section,
                                 std::optional<std::string_view> key,
                                 std::optional<std::string_view> value);
// Replaces the section's entries with `lines` ("key=value" or any line without a line break
// that does not start with "["); lines nullopt deletes the section.
std::uint32_t WriteProfileSection(std::string_view file, std::string_view section,
                                  std::optional<std::span<const std::string>> lines);

}  // namespace plat::files
