/*
 * Keeps the store's backup index as a list of text lines. AddIndexEntry and RemoveIndexEntries
 * read every line, drop those whose parsed GUID and domain match the given pair without regard to
 * case, append the new line when adding, and hand the whole list to WriteIndex, which ends each
 * line in CR LF. ParseIndexLine chooses the separator for each line separately, and
 * FormatIndexLine flattens and escapes the name so that it cannot add fields or lines.
 */
#include "backup/index_file.h"

#include "backup/store_layout.h"
#include "platform/base/text.h"
#include "platform/files/file_ops.h"

namespace backup {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The text with every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a `to` that holds `from` is not replaced again;
  // "a$&#%b" becomes "a$&#_b".
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
  return text;
}

// Each CR and each LF becomes one blank, so "\r\n" turns into two blanks.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

// The lines of a file's text: CR LF or LF ends a line; empty lines are dropped.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // "a\r\n\r\nb" gives {"a", "b"}: a line holding only CR is dropped, and a last line without LF
  // is kept.
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    pos = end + 1;
  }
  return lines;
}

bool SameBackup(const IndexEntry& line, std::string_view guid, std::string_view domain) {
  return plat::EqualsNoCase(line.guid, guid) && plat::EqualsNoCase(line.domain, domain);
}

plat::Status WriteIndex(std::string_view store, const std::vector<std::string>& lines) {
  std::string text;
  // Every line gets CR LF, the last one too; an empty list writes an empty file.
  for (const std::string& line : lines) {
    text += line;
    text += kLineEnd;
  }
  const std::string path = IndexPath(store);
  const std::uint32_t error = plat::files::WriteFile(path, text);
  if (error != ERROR_SUCCESS)
    return plat::Fail(HresultFromWin32(error),
                      "Cannot write the backup index " + path + ": " + plat::Win32Message(error));
  return plat::Ok();
}

// The lines of the index that belong to other backups than (guid, domain).
plat::Expected<std::vector<std::string>> OtherLines(std::string_view store, std::string_view guid,
                                                    std::string_view domain, bool missing_is_empty) {
  plat::Expected<std::vector<std::string>> lines = ReadIndexLines(store);
  if (!lines) {
    // A failed read counts as an empty index only when the file does not exist; an index that
    // exists but cannot be read still fails.
    if (missing_is_empty && !plat::files::FileExists(IndexPath(store))) return std::vector<std::string>{};
    return lines.status();
  }
  std::vector<std::string> kept;
  for (std::string& line : *lines)
    if (!SameBackup(ParseIndexLine(line), guid, domain)) kept.push_back(std::move(line));
  return kept;
}

}  // namespace

IndexEntry ParseIndexLine(std::string_view line) {
  // "a,b$&#%c" splits on "$&#%" only, so its first field is "a,b".
  const std::string_view separator =
      line.find(kIndexSeparator) != std::string_view::npos ? kIndexSeparator : kOldIndexSeparator;
  IndexEntry entry;
  std::string* fields[] = {&entry.guid, &entry.name, &entry.domain, &entry.version, &entry.time};
  std::size_t pos = 0;
  for (std::string* field : fields) {
    const std::size_t end = line.find(separator, pos);
    // "{A}$&#%Only a name" fills guid, then finds no further separator and returns with the name
    // and every later field empty.
    if (end == std::string_view::npos) return entry;  // this field and the rest read as empty
    *field = std::string(line.substr(pos, end - pos));
    pos = end + separator.size();
  }
  entry.comment = std::string(line.substr(pos));
  return entry;
}

std::string FormatIndexLine(const IndexEntry& entry) {
  const std::string separator(kIndexSeparator);
  // Only the name is escaped; a comment may hold the separator, since the reader takes it as the
  // whole rest of the line.
  const std::string name = ReplaceAll(OneLine(entry.name), kIndexSeparator, "$&#_");
  const std::string comment = entry.comment.empty() ? kDefaultComment : OneLine(entry.comment);
  return entry.guid + separator + name + separator + entry.domain + separator + entry.version + separator +
         entry.time + separator + comment;
}

plat::Expected<std::vector<std::string>> ReadIndexLines(std::string_view store) {
  const std::string path = IndexPath(store);
  std::string text;
  const std::uint32_t error = plat::files::ReadFile(path, &text);
  if (error != ERROR_SUCCESS)
    return plat::Fail(HresultFromWin32(error),
                      "Cannot read the backup index " + path + ": " + plat::Win32Message(error));
  return SplitLines(text);
}

plat::Status AddIndexEntry(std::string_view store, const IndexEntry& entry) {
  // A missing index reads as empty here, so the first backup creates the file.
  plat::Expected<std::vector<std::string>> lines = OtherLines(store, entry.guid, entry.domain, true);
  if (!lines) return lines.status();
  // The new line goes last, so backing up again moves a GPO's line to the end.
  lines->push_back(FormatIndexLine(entry));
  return WriteIndex(store, *lines);
}

plat::Status RemoveIndexEntries(std::string_view store, std::string_view guid, std::string_view domain) {
  plat::Expected<std::vector<std::string>> lines = OtherLines(store, guid, domain, false);
  if (!lines) return lines.status();
  return WriteIndex(store, *lines);
}

}  // namespace backup
