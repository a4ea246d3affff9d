#pragma once
// The dump of a GPO's directory objects, "gpoprop.dat": a sequence of records, each ending at
// the first line that holds the end marker "~%!^" (a record may span lines; the reader joins
// them without their line breaks), fields separated by "%#~@".
//
//   header:     path %#~@ class ~%!^              (the path begins with "LDAP")
//   attribute:  name %#~@ type %#~@ count %#~@ value %#~@ ... ~%!^
//
// A record whose first four characters are "LDAP" is a header; any other record is an
// attribute of the object the last header named. The type is the directory client's value
// type number (1 DN ... 10 large integer), the count the number of values. Values are text:
//
//   8 octet string    each byte as the character of that code (U+0001 to U+00FF; a zero byte
//                     writes nothing), trailing blanks removed; read back as exactly 16 bytes
//                     (a GUID), from the first 16 characters, zeros after a shorter text
//   10 large integer  high 32 bits, "%", low 32 bits, each signed decimal ("1%-1")
//   6 boolean         TRUE or FALSE
//   9 UTC time        "YYYY-MM-DD hh:mm:ss" UTC (platform/base/time_text.h)
//   others            text as it is, integers in decimal
//
// A security descriptor is never written. An attribute any of whose values cannot be written
// (no text form, or a text holding a line break, the separator or the end marker, which would
// not read back as written) is left out whole. Reading skips a record that does not parse,
// and a last record without its end marker; types other than 1 to 10 do not read back.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/property_entry.h"

namespace backup {

inline constexpr std::string_view kDumpSeparator = "%#~@";
inline constexpr std::string_view kDumpEndMarker = "~%!^";

// The header record of an object, line end included.
std::string DumpHeaderRecord(std::string_view path, std::string_view class_name);
// The record of one attribute, line end included; nullopt when it is not written.
std::optional<std::string> DumpAttributeRecord(const plat::ads::PropertyEntry& attribute);

// One value as written for an attribute of `type`; nullopt when it has no text form.
std::optional<std::string> EncodeDumpValue(const plat::ads::Value& value, plat::ads::AdsType type);
// One value read back for an attribute of `type`; nullopt when it does not convert.
std::optional<plat::ads::Value> DecodeDumpValue(std::string_view text, plat::ads::AdsType type);

struct DumpRecord {
  enum class Kind { kHeader, kAttribute, kUnparsable };
  Kind kind = Kind::kUnparsable;
  std::string path;        // header
  std::string class_name;  // header
  // attribute: name, type and values, staged as a replacement of all values (control 2)
  plat::ads::PropertyEntry attribute;
};

// Reads a dump's text record by record.
class DumpReader {
 public:
  explicit DumpReader(std::string text) : text_(std::move(text)) {}
  // The next non-empty record; false at the end (an unfinished last record is dropped).
  bool Next(DumpRecord* record);

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

// Parses one record's text (the lines joined, up to the end marker).
DumpRecord ParseDumpRecord(std::string_view text);

}  // namespace backup
