#pragma once
// An INI file as the private-profile functions see it: "[section]" headers, "key=value" entries,
// lines without "=" and ";" comments. Section and key names compare without regard to case; the
// first section of a name and the first key of a name count. Edits keep everything they do not
// touch: comments, blank lines, odd lines, the order and case of names, the file's encoding and
// line ends, and the bytes of every unchanged line.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/ini_text.h"

namespace plat::files {

class IniDocument {
 public:
  static IniDocument Parse(std::string_view bytes);
  std::string Serialize() const { return file_.Encode(); }
  TextEncoding encoding() const { return file_.encoding; }

  // Section names in file order, each name once.
  std::vector<std::string> SectionNames() const;
  // The text after the key's "=", blanks trimmed, quotes kept; nullopt when absent.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // The section's lines: entries as "key=value" with blanks around both trimmed, lines without
  // "=" trimmed; comments and blank lines are left out. nullopt when there is no such section.
  std::optional<std::vector<std::string>> SectionLines(std::string_view section) const;
  // The section's entries as (key, value), trimmed, in file order.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

  // Sets the value of the first key of that name, keeping the text before the value as it was;
  // a new key goes after the section's last entry, a new section at the end of the file.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Removes every entry of that key from the section.
  void DeleteKey(std::string_view section, std::string_view key);
  // Removes every section of that name with all its lines.
  void DeleteSection(std::string_view section);
  // Replaces the section's entries (and comments among them) with `lines`; comments and blank
  // lines after its last entry stay. A missing section is added at the end.
  void ReplaceSection(std::string_view section, std::span<const std::string> lines);

 private:
  struct Range {
    std::size_t header;
    std::size_t end;  // one past the section's last line
  };
  std::vector<Range> FindSections(std::string_view section) const;
  std::size_t LastEntryLine(const Range& range) const;
  void InsertLine(std::size_t index, std::string text);

  TextFile file_;
};

// A value without one pair of surrounding double or single quotes, as the value read returns it.
std::string_view UnquoteValue(std::string_view value);

}  // namespace plat::files
