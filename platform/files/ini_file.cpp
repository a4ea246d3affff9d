/*
 * Checks the arguments of INI profile writes, turns them into an IniEdit that changes a parsed
 * IniDocument, and applies that edit to a file. WriteIniValue and WriteIniSection first build the
 * edit through IniValueEdit or IniSectionEdit, so a bad argument returns before the file is read.
 * EditIniFile then reads the file and asks ApplyIniEdit whether the text changes. Only when it
 * does are the read-only bits checked and the new text written atomically.
 */
#include "platform/files/ini_file.h"

#include <sys/stat.h>

#include "platform/base/atomic_file.h"
#include "platform/base/status.h"
#include "platform/files/local_io.h"

namespace plat::files {
namespace {

// Blanks skipped before the first significant character of a key or line. LF is not among them,
// but every caller has already refused line breaks through HasLineBreakOrNul.
constexpr std::string_view kBlanks = " \t\r\v\f";

bool HasLineBreakOrNul(std::string_view s) {
  // The explicit length 3 keeps the NUL in the set; a plain literal would stop at it and search
  // only for CR and LF.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// True when the text, once its leading blanks are gone, starts with one of `chars`.
bool StartsWithAny(std::string_view s, std::string_view chars) {
  std::size_t first = s.find_first_not_of(kBlanks);
  return first != std::string_view::npos && chars.find(s[first]) != std::string_view::npos;
}

bool IsValidSection(std::string_view s) {
  return !HasLineBreakOrNul(s) && s.find(']') == std::string_view::npos;
}

// Besides '=', a key may not start, after blanks, with '[' or ';', so it cannot read back as a
// header or a comment.
bool IsValidKey(std::string_view k) {
  return !HasLineBreakOrNul(k) && k.find('=') == std::string_view::npos &&
         !StartsWithAny(k, "[;");
}

// Whole-section lines carry raw entries, so '=' and ';' are allowed; each must only stay one line
// and not look like a header.
bool IsValidSectionLine(std::string_view line) {
  return !HasLineBreakOrNul(line) && !StartsWithAny(line, "[");
}

std::uint32_t EditIniFile(const std::filesystem::path& file, const IniEdit& edit) {
  std::string before;
  std::uint32_t error = ReadLocalFile(file, &before);
  // Any read error other than a missing file is returned unchanged, and nothing is written.
  if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) return error;
  const bool existed = error == ERROR_SUCCESS;
  std::string after;
  // No change, or a missing file whose edit leaves it empty, returns ERROR_SUCCESS without
  // touching the disk.
  if (!ApplyIniEdit(existed ? std::optional<std::string>(before) : std::nullopt, edit, &after))
    return ERROR_SUCCESS;
  struct stat st;
  // Checked only after a change is known, so an edit that changes nothing succeeds even on a
  // read-only file; a missing file or a failed stat lets the write go ahead.
  if (existed && ::stat(file.c_str(), &st) == 0 && IsReadOnlyMode(st.st_mode))
    return ERROR_ACCESS_DENIED;
  return WriteFileAtomically(file, after);
}

}  // namespace

// The document is parsed even when the read fails, and ReadLocalFile leaves the bytes empty then,
// so the caller gets an empty document along with the error.
std::uint32_t LoadIniFile(const std::filesystem::path& file, IniDocument* doc) {
  std::string bytes;
  std::uint32_t error = ReadLocalFile(file, &bytes);
  *doc = IniDocument::Parse(bytes);
  return error;
}

// Parses the old text (empty when there is none), runs the edit and serializes the result. A
// change means text that differs from the old text; with no old file, any non-empty text counts.
// `after` is filled either way.
bool ApplyIniEdit(const std::optional<std::string>& before, const IniEdit& edit,
                  std::string* after) {
  IniDocument doc = IniDocument::Parse(before.value_or(std::string()));
  edit(doc);
  *after = doc.Serialize();
  return before ? *after != *before : !after->empty();
}

std::uint32_t IniValueEdit(std::string_view section, std::optional<std::string_view> key,
                           std::optional<std::string_view> value, IniEdit* edit) {
  // The value is checked only when a key is also given, because without a key the value is
  // ignored.
  if (!IsValidSection(section) || (key && !IsValidKey(*key)) ||
      (key && value && HasLineBreakOrNul(*value)))
    return ERROR_INVALID_PARAMETER;
  *edit = [section, key, value](IniDocument& doc) {
    // key decides first: no key deletes the whole section whatever value holds.
    if (!key)
      doc.DeleteSection(section);
    else if (!value)
      doc.DeleteKey(section, *key);
    else
      doc.SetValue(section, *key, *value);
  };
  return ERROR_SUCCESS;
}

std::uint32_t IniSectionEdit(std::string_view section,
                             std::optional<std::span<const std::string>> lines, IniEdit* edit) {
  if (!IsValidSection(section)) return ERROR_INVALID_PARAMETER;
  // Every line is checked before the edit is built, so one bad line rejects the whole call.
  if (lines)
    for (const std::string& line : *lines)
      if (!IsValidSectionLine(line)) return ERROR_INVALID_PARAMETER;
  *edit = [section, lines](IniDocument& doc) {
    if (lines)
      doc.ReplaceSection(section, *lines);
    else
      doc.DeleteSection(section);
  };
  return ERROR_SUCCESS;
}

std::uint32_t WriteIniValue(const std::filesystem::path& file, std::string_view section,
                            std::optional<std::string_view> key,
                            std::optional<std::string_view> value) {
  IniEdit edit;
  // Argument errors return before the file is read.
  if (std::uint32_t err = IniValueEdit(section, key, value, &edit); err != ERROR_SUCCESS) return err;
  return EditIniFile(file, edit);
}

std::uint32_t WriteIniSection(const std::filesystem::path& file, std::string_view section,
                              std::optional<std::span<const std::string>> lines) {
  IniEdit edit;
  if (std::uint32_t err = IniSectionEdit(section, lines, &edit); err != ERROR_SUCCESS) return err;
  return EditIniFile(file, edit);
}

}  // namespace plat::files
