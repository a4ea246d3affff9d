/*
 * Reads and writes INI profile values by platform path, sending each call either to a redirected
 * share or to the local file system. Reads parse the whole file into an IniDocument through Load,
 * which leaves the file's error as the thread's last error; the buffer forms then copy the result
 * under the classic truncation rules. Remote writes build an IniEdit before the file is read, then
 * rewrite the file whole. Local writes resolve the path, check its folder and pass the work to
 * WriteIniValue or WriteIniSection.
 */
#include "platform/files/profile.h"

#include <cstring>

#include "platform/base/status.h"
#include "platform/files/ini_file.h"
#include "platform/files/local_io.h"
#include "platform/files/path.h"
#include "platform/files/redirected_ops.h"

namespace plat::files {
namespace {

// Loads the file; its error becomes the thread's last error, an unreadable file reads as empty.
IniDocument Load(std::string_view file) {
  IniDocument doc;
  if (RemotePath remote; Redirected(file, &remote)) {
    std::string bytes;
    SetLastError(RemoteReadFile(remote, &bytes));
    // The remote read's error is recorded, but parsing still goes ahead with the bytes returned.
    return IniDocument::Parse(bytes);
  }
  LocalPath p;
  std::uint32_t err = ResolvePath(file, &p);
  if (err == ERROR_SUCCESS) {
    // A resolved path that does not exist yields MissingError's code and leaves doc empty.
    err = p.exists ? LoadIniFile(p.path, &doc) : MissingError(p);
  }
  SetLastError(err);
  return doc;
}

// The largest n <= limit at which s may be cut without splitting a UTF-8 character.
std::size_t CutPoint(std::string_view s, std::size_t limit) {
  if (limit >= s.size()) return s.size();
  auto is_continuation = [&](std::size_t i) {
    return (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
  };
  std::size_t cut = limit;
  // At most three continuation bytes are stepped over, which is the most a UTF-8 lead byte is
  // followed by. Example: "a\xC3\xA9z" with limit 2 steps from 0xA9 back to the lead 0xC3 at 1, so
  // the cut is 1 and only "a" is kept.
  for (int steps = 0; steps < 3 && cut > 0 && is_continuation(cut); ++steps) --cut;
  // Cut before the character's lead byte; in malformed text cut where asked.
  return (static_cast<unsigned char>(s[cut]) & 0xC0) == 0xC0 ? cut : limit;
}

std::uint32_t CopyString(std::string_view s, char* buffer, std::uint32_t size) {
  if (size == 0 || buffer == nullptr) return 0;
  // One byte is held back for the NUL, so size 1 gives limit 0 and an empty string.
  std::size_t n = CutPoint(s, size - 1);
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
  return static_cast<std::uint32_t>(n);
}

// Items each followed by NUL, then one more NUL.
std::uint32_t CopyList(const std::vector<std::string>& items, char* buffer, std::uint32_t size) {
  if (size == 0 || buffer == nullptr) return 0;
  std::string joined;
  for (const std::string& item : items) {
    joined += item;
    joined += '\0';
  }
  // Zeroing the whole buffer supplies the closing NULs, including the two after a cut.
  std::memset(buffer, 0, size);
  // Example: "Startup" and "Shutdown" join to 17 bytes, which fit size 18 and return 17.
  if (joined.size() + 1 <= size) {
    std::memcpy(buffer, joined.data(), joined.size());
    return static_cast<std::uint32_t>(joined.size());
  }
  if (size < 2) return 0;
  // At most size - 2 text bytes are copied, and the memset leaves the last two zero. Example: size
  // 17 cuts at 15, giving "Startup\0Shutdow\0\0".
  std::memcpy(buffer, joined.data(), CutPoint(joined, size - 2));
  return size - 2;
}

std::string_view TrimTrailingBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A profile write to a file on a redirected share: read, edited, and written back whole only
// when its text changes.
std::uint32_t EditRemoteIni(const RemotePath& file, const IniEdit& edit) {
  std::string before;
  std::uint32_t error = RemoteReadFile(file, &before);
  if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) return error;
  const bool existed = error == ERROR_SUCCESS;
  std::string after;
  // When the edit leaves the text as it was, the call succeeds with no write and no read-only
  // check, so an unchanged write to a read-only file succeeds.
  if (!ApplyIniEdit(existed ? std::optional<std::string>(before) : std::nullopt, edit, &after))
    return ERROR_SUCCESS;
  if (existed) {
    FileInfo info;
    // A missing file gets no read-only check because the write creates it, and a failing info
    // query does not block the write.
    if (RemoteGetInfo(file, &info) == ERROR_SUCCESS && (info.attributes & FILE_ATTRIBUTE_READONLY))
      return ERROR_ACCESS_DENIED;
  }
  return RemoteWriteFile(file, after);
}

// Resolves the file for a write: its folder must exist.
std::uint32_t ResolveForWrite(std::string_view file, LocalPath* p) {
  if (std::uint32_t err = ResolvePath(file, p); err != ERROR_SUCCESS) return err;
  return p->exists || p->parent_exists ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::string ReadProfileString(std::string_view file, std::string_view section,
                              std::string_view key, std::string_view default_value) {
  IniDocument doc = Load(file);
  // The last error from Load is saved and then restored after the lookup, so the caller sees the
  // file's error.
  std::uint32_t err = GetLastError();
  auto value = doc.Value(section, key);
  SetLastError(err);
  if (!value) return std::string(TrimTrailingBlanks(default_value));
  return std::string(UnquoteValue(*value));
}

std::vector<std::string> ReadProfileSection(std::string_view file, std::string_view section) {
  return Load(file).SectionLines(section).value_or(std::vector<std::string>{});
}

std::vector<std::string> ReadProfileSectionNames(std::string_view file) {
  return Load(file).SectionNames();
}

std::uint32_t GetProfileString(std::string_view file, std::string_view section,
                               std::string_view key, std::string_view default_value, char* buffer,
                               std::uint32_t size) {
  return CopyString(ReadProfileString(file, section, key, default_value), buffer, size);
}

std::uint32_t GetProfileSection(std::string_view file, std::string_view section, char* buffer,
                                std::uint32_t size) {
  return CopyList(ReadProfileSection(file, section), buffer, size);
}

std::uint32_t GetProfileSectionNames(std::string_view file, char* buffer, std::uint32_t size) {
  return CopyList(ReadProfileSectionNames(file), buffer, size);
}

std::uint32_t WriteProfileString(std::string_view file, std::string_view section,
                                 std::optional<std::string_view> key,
                                 std::optional<std::string_view> value) {
  if (RemotePath remote; Redirected(file, &remote)) {
    IniEdit edit;
    std::uint32_t err = IniValueEdit(section, key, value, &edit);
    // The edit is built and its text checked first, so an invalid section, key or value fails
    // before the share is touched.
    return Finish(err != ERROR_SUCCESS ? err : EditRemoteIni(remote, edit));
  }
  LocalPath p;
  if (std::uint32_t err = ResolveForWrite(file, &p); err != ERROR_SUCCESS) return Finish(err);
  return Finish(WriteIniValue(p.path, section, key, value));
}

std::uint32_t WriteProfileSection(std::string_view file, std::string_view section,
                                  std::optional<std::span<const std::string>> lines) {
  if (RemotePath remote; Redirected(file, &remote)) {
    IniEdit edit;
    std::uint32_t err = IniSectionEdit(section, lines, &edit);
    return Finish(err != ERROR_SUCCESS ? err : EditRemoteIni(remote, edit));
  }
  LocalPath p;
  if (std::uint32_t err = ResolveForWrite(file, &p); err != ERROR_SUCCESS) return Finish(err);
  return Finish(WriteIniSection(p.path, section, lines));
}

}  // namespace plat::files
