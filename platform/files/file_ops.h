#pragma once
// Files and folders by platform path (path.h). Every function returns a Win32 error (0 on
// success) and also leaves it as the thread's last error (plat::GetLastError).
//
// The read-only attribute is the file's permission bits: a read-only file has no write bit for
// anyone; clearing the attribute gives the owner the write bit back. It is honoured here even
// where the file system would let the caller write (for root, or for a rename over the file):
// a read-only file cannot be deleted, replaced, copied over or written. Folders carry no
// read-only attribute, as the platform does not enforce one on folders.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr std::uint32_t FILE_ATTRIBUTE_SYSTEM = 0x04;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr std::uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
inline constexpr std::uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

namespace plat::files {

struct FileInfo {
  std::string name;  // as stored on disk
  // DIRECTORY, READONLY, or NORMAL when neither; REPARSE_POINT for a symbolic link described
  // as itself (listings, GetEntryInfo), which is then never a DIRECTORY.
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;        // 0 for folders
  // Where the file system keeps no creation time, the last write time stands in for it.
  std::chrono::system_clock::time_point creation_time;
  std::chrono::system_clock::time_point last_access_time;
  std::chrono::system_clock::time_point last_write_time;
};

// What the path leads to: a symbolic link at its end is followed.
std::uint32_t GetFileInfo(std::string_view path, FileInfo* info);
// The entry the path names itself: a symbolic link at its end is described as a link
// (FILE_ATTRIBUTE_REPARSE_POINT), as listings show it.
std::uint32_t GetEntryInfo(std::string_view path, FileInfo* info);
std::uint32_t GetFileAttributes(std::string_view path, std::uint32_t* attributes);
// Only READONLY has an effect; the other bits are accepted and ignored.
std::uint32_t SetFileAttributes(std::string_view path, std::uint32_t attributes);

// True when a file or folder of that name exists.
bool FileExists(std::string_view path);
bool FolderExists(std::string_view path);

// ERROR_ALREADY_EXISTS when the name is taken, ERROR_PATH_NOT_FOUND without the parent folder.
std::uint32_t CreateFolder(std::string_view path);
// Creates a folder and the missing folders above it; success when it exists at the end.
std::uint32_t CreateFolderPath(std::string_view path);
// An empty folder only: ERROR_DIR_NOT_EMPTY, ERROR_DIRECTORY for a file. A share's root stays.
std::uint32_t RemoveFolder(std::string_view path);
// ERROR_ACCESS_DENIED for a read-only file or a folder.
std::uint32_t DeleteFile(std::string_view path);
// Copies content, permission bits (so the read-only attribute) and times; never the set-user-id,
// set-group-id and sticky bits, so a copy made by an administrator runs as no one else. With fail_if_exists an
// existing target gives ERROR_FILE_EXISTS; a read-only or folder target ERROR_ACCESS_DENIED.
// The target is replaced atomically.
std::uint32_t CopyFile(std::string_view from, std::string_view to, bool fail_if_exists);
// Renames a file or folder. An existing target gives ERROR_ALREADY_EXISTS unless
// replace_existing (files only; a read-only target stays and gives ERROR_ACCESS_DENIED).
// A change of case only is a rename of the entry itself.
std::uint32_t MoveFile(std::string_view from, std::string_view to, bool replace_existing = false);

std::uint32_t ReadFile(std::string_view path, std::string* bytes);
// Creates or replaces the file atomically; on failure (ERROR_DISK_FULL, ERROR_ACCESS_DENIED...)
// the old file is untouched.
std::uint32_t WriteFile(std::string_view path, std::string_view bytes);

}  // namespace plat::files
