/*
 * Parses an INI document into the lines of a TextFile and answers reads and edits by classifying
 * lines on demand with ParseLine. No parsed form is stored, so every call rescans the lines.
 * FindSections gives the line ranges of every section of a name, and reads use only the first
 * range. Edits change, insert or erase single lines, so untouched lines keep their bytes;
 * InsertLine makes every new line and gives it the file's default line end.
 */
#include "platform/files/ini_document.h"

#include "platform/base/text.h"

namespace plat::files {
namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";

// An all-blank string gives an empty view; "  a b \t" gives "a b".
std::string_view Trim(std::string_view s) {
  std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  std::size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

enum class Kind { kBlank, kComment, kSection, kEntry, kBare };

struct ParsedLine {
  Kind kind = Kind::kBlank;
  std::string_view name;       // section name, key, or the trimmed line without "="
  std::string_view value;      // entries: the trimmed value
  std::size_t value_start = 0; // entries: where the value begins in the line's text
};

// Comments and headers are judged on the trimmed line, so "[x=1]" is a header and ";a=b" a
// comment; only other lines are split at their first '='. A header's name runs to the first ']' or
// the line's end, trimmed: "[ A ]tail" names "A".
ParsedLine ParseLine(std::string_view text) {
  ParsedLine p;
  std::string_view t = Trim(text);
  if (t.empty()) return p;
  if (t.front() == ';') {
    p.kind = Kind::kComment;
    return p;
  }
  if (t.front() == '[') {
    p.kind = Kind::kSection;
    std::string_view inner = t.substr(1);
    p.name = Trim(inner.substr(0, inner.find(']')));
    return p;
  }
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) {
    p.kind = Kind::kBare;
    p.name = t;
    return p;
  }
  p.kind = Kind::kEntry;
  p.name = Trim(text.substr(0, eq));
  // value_start indexes the untrimmed text: in "  Key = old" the '=' is at 6 and the value starts
  // at 8. With nothing after the '=', it is just past it.
  std::size_t start = text.find_first_not_of(kBlanks, eq + 1);
  p.value_start = start == std::string_view::npos ? eq + 1 : start;
  p.value = Trim(text.substr(eq + 1));
  return p;
}

std::string EntryText(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  return line;
}

}  // namespace

// Strips one pair of matching quotes only; a lone '"' or mismatched quotes come back unchanged.
std::string_view UnquoteValue(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  doc.file_ = TextFile::Decode(bytes);
  return doc;
}

std::vector<IniDocument::Range> IniDocument::FindSections(std::string_view section) const {
  std::vector<Range> ranges;
  const auto& lines = file_.lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ParsedLine p = ParseLine(lines[i].text);
    if (p.kind != Kind::kSection) continue;
    // A range whose end still equals lines.size() is open, and the next header of any name closes
    // it. With headers A at 0, B at 3 and a at 5 in seven lines, A's ranges are [0,3) and [5,7).
    if (!ranges.empty() && ranges.back().end == lines.size()) ranges.back().end = i;
    if (EqualsNoCase(p.name, section)) ranges.push_back({i, lines.size()});
  }
  return ranges;
}

std::size_t IniDocument::LastEntryLine(const Range& range) const {
  // With no entry or bare line in the range, the header itself is returned, so a new key goes
  // right after it.
  std::size_t last = range.header;
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    Kind k = ParseLine(file_.lines[i].text).kind;
    if (k == Kind::kEntry || k == Kind::kBare) last = i;
  }
  return last;
}

void IniDocument::InsertLine(std::size_t index, std::string text) {
  auto& lines = file_.lines;
  // A last line without a line end gets the default one first, or the new line would join it.
  if (index > 0 && lines[index - 1].end == LineEnd::kNone) lines[index - 1].end = file_.default_end;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index),
               TextLine::New(std::move(text), file_.default_end));
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const TextLine& line : file_.lines) {
    ParsedLine p = ParseLine(line.text);
    if (p.kind != Kind::kSection) continue;
    bool seen = false;
    // Keeps the first spelling of a name that appears several times.
    for (const std::string& n : names) seen = seen || EqualsNoCase(n, p.name);
    if (!seen) names.emplace_back(p.name);
  }
  return names;
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
  auto ranges = FindSections(section);
  if (ranges.empty()) return std::nullopt;
  for (std::size_t i = ranges[0].header + 1; i < ranges[0].end; ++i) {
    ParsedLine p = ParseLine(file_.lines[i].text);
    // Bare lines never match a key, and a key in a later section of the same name is not seen.
    if (p.kind == Kind::kEntry && EqualsNoCase(p.name, key)) return std::string(p.value);
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> IniDocument::SectionLines(std::string_view section) const {
  auto ranges = FindSections(section);
  if (ranges.empty()) return std::nullopt;
  std::vector<std::string> out;
  for (std::size_t i = ranges[0].header + 1; i < ranges[0].end; ++i) {
    ParsedLine p = ParseLine(file_.lines[i].text);
    if (p.kind == Kind::kEntry) out.push_back(EntryText(p.name, p.value));
    if (p.kind == Kind::kBare) out.emplace_back(p.name);
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> IniDocument::Entries(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  auto ranges = FindSections(section);
  if (ranges.empty()) return out;
  for (std::size_t i = ranges[0].header + 1; i < ranges[0].end; ++i) {
    ParsedLine p = ParseLine(file_.lines[i].text);
    if (p.kind == Kind::kEntry) out.emplace_back(p.name, p.value);
  }
  return out;
}

void IniDocument::SetValue(std::string_view section, std::string_view key,
                           std::string_view value) {
  auto ranges = FindSections(section);
  if (ranges.empty()) {
    InsertLine(file_.lines.size(), "[" + std::string(section) + "]");
    InsertLine(file_.lines.size(), EntryText(key, value));
    return;
  }
  const Range& r = ranges[0];
  for (std::size_t i = r.header + 1; i < r.end; ++i) {
    TextLine& line = file_.lines[i];
    ParsedLine p = ParseLine(line.text);
    if (p.kind != Kind::kEntry || !EqualsNoCase(p.name, key)) continue;
    // Keeps everything up to the old value and drops the old value with its trailing blanks.
    std::string text = line.text.substr(0, p.value_start);
    text += value;
    // An unchanged result leaves the line alone, so its original bytes are written back.
    if (text != line.text) line.SetText(std::move(text));
    return;
  }
  InsertLine(LastEntryLine(r) + 1, EntryText(key, value));
}

void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  auto ranges = FindSections(section);
  if (ranges.empty()) return;
  auto& lines = file_.lines;
  // Walks backwards, so erasing a line never shifts the lines still to be checked.
  for (std::size_t i = ranges[0].end; i-- > ranges[0].header + 1;) {
    ParsedLine p = ParseLine(lines[i].text);
    if (p.kind == Kind::kEntry && EqualsNoCase(p.name, key))
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void IniDocument::DeleteSection(std::string_view section) {
  auto ranges = FindSections(section);
  auto& lines = file_.lines;
  // Erased from the last range back, so the indices of earlier ranges stay valid.
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(it->header),
                lines.begin() + static_cast<std::ptrdiff_t>(it->end));
}

void IniDocument::ReplaceSection(std::string_view section, std::span<const std::string> lines) {
  auto ranges = FindSections(section);
  std::size_t at;
  if (ranges.empty()) {
    InsertLine(file_.lines.size(), "[" + std::string(section) + "]");
    at = file_.lines.size();
  } else {
    const Range& r = ranges[0];
    std::size_t last = LastEntryLine(r);
    auto& all = file_.lines;
    // With no entry in the section, last equals the header and nothing is erased.
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(r.header + 1),
              all.begin() + static_cast<std::ptrdiff_t>(last + 1));
    at = r.header + 1;
  }
  for (const std::string& line : lines) InsertLine(at++, line);
}

}  // namespace plat::files
