/*
 * Reads and writes LDIF content records. ParseLdif first unfolds the text into logical lines and
 * groups them into records separated by blank lines. It accepts a leading version line, skips
 * search trailers and references, and builds one entry per dn record, merging repeated attribute
 * names and dropping their options. FormatLdif writes the dn and then each value on its own line,
 * in base64 when the value cannot be written as plain text, folded to 76 characters.
 */
#include "tools/nimba-dir/ldif.h"

#include <cctype>

#include "platform/base/base64.h"
#include "platform/base/text.h"

namespace nimba::dir {
namespace {

using plat::ads::Attribute;

// This is the longest physical line that FormatLdif writes.
constexpr std::size_t kFoldWidth = 76;

// The logical lines of the file (folding undone), each with the number of its first line.
struct Line {
  std::string text;
  int number;
};

std::vector<Line> LogicalLines(std::string_view text) {
  std::vector<Line> lines;
  int number = 0;
  std::size_t pos = 0;
  // Using <= lets a last line without a newline still be read. When the text ends in "\n", the
  // final pass sees an empty line at the end, and the pos < size test drops it.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    // A leading blank continues the previous logical line only when that line is not empty. After
    // a blank line, a line that starts with a space stays on its own and fails later as no
    // attribute name.
    if (!line.empty() && line.front() == ' ' && !lines.empty() && !lines.back().text.empty()) {
      lines.back().text.append(line.substr(1));  // a continuation of the line before
    } else if (pos < text.size() || !line.empty()) {
      lines.push_back({std::string(line), number});
    }
    pos = end + 1;
  }
  return lines;
}

// An empty value stays plain and is written as "name: ". Otherwise base64 is used for a leading
// blank, colon or "<", a trailing blank, NUL, CR, LF or any byte above 127. For example, the bytes
// 00 FF are written as "AP8=".
bool NeedsBase64(std::string_view value) {
  if (value.empty()) return false;
  if (value.front() == ' ' || value.front() == ':' || value.front() == '<' || value.back() == ' ')
    return true;
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0 || b == '\n' || b == '\r' || b > 127) return true;
  }
  return false;
}

void AppendFolded(std::string& out, const std::string& line) {
  std::size_t pos = 0;
  std::size_t width = kFoldWidth;
  // The first piece holds 76 characters and each later piece 75 after its leading blank. A
  // 200-character line therefore becomes physical lines of 76, 76 and 50 characters.
  while (line.size() - pos > width) {
    out.append(line, pos, width);
    out += "\n ";
    pos += width;
    width = kFoldWidth - 1;  // continuation lines start with the blank
  }
  out.append(line, pos);
  out += '\n';
}

std::string Field(std::string_view name, std::string_view value) {
  if (NeedsBase64(value))
    return std::string(name) + ":: " +
           plat::Base64Encode(reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
  return std::string(name) + ": " + std::string(value);
}

bool Fail(std::string* error, int line, const std::string& message) {
  *error = "line " + std::to_string(line) + ": " + message;
  return false;
}

// An attribute description: a name of letters, digits and hyphens, or an OID of digits and
// dots, with options after ";". Anything else (blanks, control characters) is no name, and
// would not survive being written back.
bool IsAttributeDescription(std::string_view name) {
  // The name must start with a letter or digit, so "-x" and ";x" are rejected.
  if (name.empty() || !std::isalnum(static_cast<unsigned char>(name.front()))) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != ';') return false;
  return true;
}

// Splits "name: value", "name:: base64" or "name:< url".
bool SplitLine(const Line& line, std::string* name, std::string* value, std::string* error) {
  // The split is at the first colon, because values may contain colons and names may not.
  const std::size_t colon = line.text.find(':');
  if (colon == std::string::npos || colon == 0)
    return Fail(error, line.number, "expected \"name: value\", found \"" + line.text + "\"");
  *name = line.text.substr(0, colon);
  if (!IsAttributeDescription(*name))
    return Fail(error, line.number, "the text before \":\" is not an attribute name");
  std::string_view rest = std::string_view(line.text).substr(colon + 1);
  // "::" marks base64. The decoded bytes may hold anything, NUL included.
  if (!rest.empty() && rest.front() == ':') {
    rest.remove_prefix(1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const auto bytes = plat::Base64Decode(rest);
    if (!bytes) return Fail(error, line.number, "the base64 value of " + *name + " is malformed");
    value->assign(bytes->begin(), bytes->end());
    return true;
  }
  // "<" counts only directly after the colon, so "name: <x" is the plain value "<x".
  if (!rest.empty() && rest.front() == '<')
    return Fail(error, line.number, "values read from URLs are not supported (" + *name + ")");
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  value->assign(rest);
  return true;
}

}  // namespace

bool ParseLdif(std::string_view text, std::vector<LdifRecord>* out, std::string* error) {
  // After a failure, `out` still holds the records parsed before the bad one.
  out->clear();
  const std::vector<Line> lines = LogicalLines(text);
  std::size_t i = 0;
  bool first_record = true;
  while (i < lines.size()) {
    // Skip blank lines and comments between records.
    if (lines[i].text.empty() || lines[i].text.front() == '#') {
      ++i;
      continue;
    }
    std::vector<const Line*> record;
    for (; i < lines.size() && !lines[i].text.empty(); ++i)
      if (lines[i].text.front() != '#') record.push_back(&lines[i]);
    if (record.empty()) continue;

    std::string name, value;
    if (!SplitLine(*record.front(), &name, &value, error)) return false;
    // A version line is honoured only at the start of the first record. It may stand alone,
    // followed by a blank line, or come before that record's dn.
    if (first_record && plat::EqualsNoCase(name, "version")) {
      if (value != "1") return Fail(error, record.front()->number, "unsupported LDIF version " + value);
      record.erase(record.begin());
      if (record.empty()) continue;
      if (!SplitLine(*record.front(), &name, &value, error)) return false;
    }
    first_record = false;
    if (plat::EqualsNoCase(name, "search") || plat::EqualsNoCase(name, "result") ||
        plat::EqualsNoCase(name, "ref"))
      continue;  // the trailer or a reference of a search tool's output
    if (!plat::EqualsNoCase(name, "dn"))
      return Fail(error, record.front()->number, "a record must start with \"dn:\"");

    LdifRecord result;
    result.line = record.front()->number;
    result.entry.dn = value;
    for (std::size_t k = 1; k < record.size(); ++k) {
      if (!SplitLine(*record[k], &name, &value, error)) return false;
      // "changetype: add" is accepted and ignored, and every other change type is rejected.
      if (plat::EqualsNoCase(name, "changetype")) {
        if (!plat::EqualsNoCase(value, "add"))
          return Fail(error, record[k]->number, "change records (" + value + ") are not supported");
        continue;
      }
      if (plat::EqualsNoCase(name, "control"))
        return Fail(error, record[k]->number, "change records are not supported");
      // For example, "userCertificate;binary" adds its values to userCertificate.
      name = name.substr(0, name.find(';'));  // options such as ";binary"
      Attribute* attribute = nullptr;
      // Names are merged without regard to case, and the attribute keeps the spelling of its first
      // occurrence.
      for (Attribute& a : result.entry.attributes)
        if (plat::EqualsNoCase(a.name, name)) attribute = &a;
      if (!attribute) {
        result.entry.attributes.push_back({name, {}, {}});
        attribute = &result.entry.attributes.back();
      }
      attribute->values.push_back(std::move(value));
    }
    out->push_back(std::move(result));
  }
  return true;
}

std::string FormatLdif(const plat::ads::Entry& entry) {
  std::string out;
  AppendFolded(out, Field("dn", entry.dn));
  for (const Attribute& attribute : entry.attributes)
    for (const std::string& value : attribute.values) AppendFolded(out, Field(attribute.name, value));
  // The blank line ends the record, so the output of several entries can be joined directly.
  out += '\n';
  return out;
}

}  // namespace nimba::dir
