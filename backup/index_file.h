#pragma once
// The store's index "gpos.inx": one line per backed-up GPO, no header, fields separated by
// "$&#%":
//
//   GUID $&#% name $&#% domain $&#% version $&#% backup time $&#% comment
//
// The version is versionNumber in decimal, the time the UTC time of the backup in the system's
// one time form (platform/base/time_text.h), the comment "GPO Backup Info" when none was typed.
// Lines end in CR LF; the reader takes LF alone too and skips empty lines. A line without
// "$&#%" is of the older form and is separated by ",". Fields 1 to 5 end at the next separator
// (a missing one reads as empty); the comment is the whole rest of the line, separators and all.
//
// A line belongs to a backup when its GUID field and its domain field equal the backup's GUID
// and domain (without regard to case); nothing else in the line counts. The index is never
// rewritten in place: a change writes the whole new index beside it, flushed, and renames it
// over the old one, so a crash, a full disk or a kill leaves either the old index or the new,
// whole. Lines the reader cannot make sense of are kept as they stand.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status_or.h"

namespace backup {

inline constexpr std::string_view kIndexSeparator = "$&#%";
inline constexpr std::string_view kOldIndexSeparator = ",";
inline constexpr const char* kDefaultComment = "GPO Backup Info";

struct IndexEntry {
  std::string guid;
  std::string name;
  std::string domain;
  std::string version;
  std::string time;
  std::string comment;

  bool operator==(const IndexEntry&) const = default;
};

// One line (without its line end) by the reader rule.
IndexEntry ParseIndexLine(std::string_view line);
// The line for an entry, without its line end. A name or comment is one line: line breaks in
// them become blanks, and a name holding the separator has it changed to "$&#_" (the name only
// labels the entry; restore takes the GPO's name from its dump).
std::string FormatIndexLine(const IndexEntry& entry);

// The non-empty lines of the store's index, in order. A missing or unreadable index is a
// failure that says so.
plat::Expected<std::vector<std::string>> ReadIndexLines(std::string_view store);

// Adds the entry's line at the end of the index (created when missing), dropping any earlier
// line of the same GUID and domain.
plat::Status AddIndexEntry(std::string_view store, const IndexEntry& entry);
// Drops every line of that GUID and domain. A missing index is a failure.
plat::Status RemoveIndexEntries(std::string_view store, std::string_view guid, std::string_view domain);

}  // namespace backup
