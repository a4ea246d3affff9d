/*
 * Converts console file content to and from JSON text with nlohmann::json and reads or writes it
 * on disk. ConsoleFileText writes format, version and the snap-in list, base64-encoding each
 * stream that is present. ParseConsoleFile checks the same fields in that order and builds the
 * result in a local object, assigning *content only once every entry has passed. ReadConsoleFile
 * checks that the path is a regular file no larger than kMaxFileSize before reading it whole and
 * parsing it; WriteConsoleFile hands the text to WriteFileAtomically and turns its result into an
 * HRESULT.
 */
#include "console/console_file.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/base/atomic_file.h"
#include "platform/base/base64.h"

namespace mconsole {

using namespace plat;
using nlohmann::json;

namespace {

// Both must match exactly on reading; a file of any other version is refused whole, never read in
// part.
constexpr const char* kFormat = "nimba-console";
constexpr int kVersion = 1;
// Far beyond any real console; keeps a stray large file from being read whole.
constexpr std::uintmax_t kMaxFileSize = 64u << 20;

// Stores the reason only when the caller asked for one and always returns false, so each check can
// end in return Fail(...).
bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

}  // namespace

std::string ConsoleFileText(const ConsoleFileContent& content) {
  json snapins = json::array();
  for (const ConsoleFileSnapin& s : content.snapins) {
    json entry = {{"clsid", s.clsid.ToString()}, {"name", s.name}};
    if (s.stream) entry["stream"] = Base64Encode(*s.stream);
    snapins.push_back(std::move(entry));
  }
  json doc = {{"format", kFormat}, {"version", kVersion}, {"snapins", std::move(snapins)}};
  // Invalid UTF-8 in a name is replaced rather than failing the save.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool ParseConsoleFile(std::string_view text, ConsoleFileContent* content, std::string* error) {
  // With exceptions turned off, malformed text yields a discarded value instead of throwing; a
  // top-level array or scalar is refused with the same message.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return Fail(error, "the file is not valid JSON");
  auto format = doc.find("format");
  if (format == doc.end() || *format != kFormat) return Fail(error, "the file is not a console file");
  auto version = doc.find("version");
  // The integer check keeps 1.0 from passing as version 1, since json compares floats and integers
  // by value.
  if (version == doc.end() || !version->is_number_integer() || *version != kVersion)
    return Fail(error, "the console file's version is not supported");
  auto snapins = doc.find("snapins");
  if (snapins == doc.end() || !snapins->is_array()) return Fail(error, "the file lists no snap-ins");
  ConsoleFileContent read;
  for (const json& entry : *snapins) {
    if (!entry.is_object()) return Fail(error, "a snap-in entry is not an object");
    auto clsid = entry.find("clsid");
    std::optional<Guid> id;
    // A missing or non-string clsid leaves id empty, exactly like one that does not parse.
    if (clsid != entry.end() && clsid->is_string()) id = Guid::Parse(clsid->get<std::string>());
    if (!id) return Fail(error, "a snap-in entry has no valid class id");
    ConsoleFileSnapin snapin;
    snapin.clsid = *id;
    // The name is optional; missing or non-string leaves it empty without failing.
    if (auto name = entry.find("name"); name != entry.end() && name->is_string())
      snapin.name = name->get<std::string>();
    if (auto stream = entry.find("stream"); stream != entry.end()) {
      std::optional<std::vector<std::uint8_t>> bytes;
      // A stream key that is present but not a string, or not valid base64, refuses the whole
      // file; only an absent key means a snap-in without state.
      if (stream->is_string()) bytes = Base64Decode(stream->get<std::string>());
      if (!bytes) return Fail(error, "the saved settings of " + snapin.clsid.ToString() + " are damaged");
      snapin.stream = std::move(bytes);
    }
    read.snapins.push_back(std::move(snapin));
  }
  *content = std::move(read);
  return true;
}

HRESULT ReadConsoleFile(const std::filesystem::path& file, ConsoleFileContent* content,
                        std::string* error) {
  std::error_code ec;
  // The error_code overload reports instead of throwing; a directory and a missing path both end
  // here.
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (error) *error = "the file does not exist";
    return STG_E_FILENOTFOUND;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFileSize) {
    if (error) *error = ec ? "the file cannot be read" : "the file is too large for a console file";
    return STG_E_READFAULT;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Catches a stream that failed without reaching end of file, such as one that could not be
  // opened.
  if (!in && !in.eof()) {
    if (error) *error = "the file cannot be read";
    return STG_E_READFAULT;
  }
  // The parse reason is already in *error; only the code is chosen here.
  return ParseConsoleFile(text, content, error) ? S_OK : STG_E_INVALIDFUNCTION;
}

HRESULT WriteConsoleFile(const std::filesystem::path& file, const ConsoleFileContent& content) {
  return HresultFromWin32(WriteFileAtomically(file, ConsoleFileText(content)));
}

}  // namespace mconsole
