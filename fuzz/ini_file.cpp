// INI files as the profile functions read and edit them. An untouched file writes back byte
// for byte; an edit (a value set, a key added or deleted, a section added or deleted) reads
// back as made, in the file's own encoding, and leaves every other section's entries alone.
// Built twice: `ini_file` takes the bytes as they come (8-bit, or whatever a byte-order mark
// says), `ini_utf16` puts a UTF-16LE byte-order mark before them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/base/text.h"
#include "platform/files/ini_document.h"

namespace {

using plat::files::IniDocument;

// Names the profile functions would refuse to write (see ini_file.cpp).
bool Writable(std::string_view name) {
  return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// Every section's entries, by name (first section of a name, as readers see it).
std::vector<std::pair<std::string, Entries>> Contents(const IniDocument& doc) {
  std::vector<std::pair<std::string, Entries>> out;
  for (const std::string& name : doc.SectionNames()) out.emplace_back(name, doc.Entries(name));
  return out;
}

// Applies `edit` to a fresh copy of the file, writes it, reads it back and checks that the
// sections other than `section` are as they were.
template <typename Edit, typename Verify>
void CheckEdit(std::string_view bytes, const IniDocument& before, std::string_view section,
               Edit edit, Verify verify) {
  IniDocument doc = IniDocument::Parse(bytes);
  edit(doc);
  const IniDocument back = IniDocument::Parse(doc.Serialize());
  FUZZ_CHECK(back.encoding() == before.encoding());
  verify(back);
  for (const auto& [name, entries] : Contents(before)) {
    if (plat::EqualsNoCase(name, section)) continue;
    FUZZ_CHECK(back.Entries(name) == entries);
  }
}

constexpr std::string_view kNewKey = "nimba.fuzz.key";
constexpr std::string_view kNewSection = "nimba.fuzz.section";
constexpr std::string_view kValue = "fuzz value";

void CheckIni(std::string_view bytes) {
  const IniDocument doc = IniDocument::Parse(bytes);
  FUZZ_CHECK(doc.Serialize() == bytes);

  // A new section at the end.
  if (!doc.Value(kNewSection, kNewKey)) {
    CheckEdit(bytes, doc, kNewSection,
              [](IniDocument& d) { d.SetValue(kNewSection, kNewKey, kValue); },
              [](const IniDocument& back) { FUZZ_CHECK(back.Value(kNewSection, kNewKey) == kValue); });
  }

  const std::vector<std::string> sections = doc.SectionNames();
  for (std::size_t i = 0; i < sections.size() && i < 4; ++i) {
    const std::string& section = sections[i];
    if (!Writable(section)) continue;
    const Entries entries = doc.Entries(section);

    // A new key after the section's last entry.
    if (!doc.Value(section, kNewKey)) {
      CheckEdit(bytes, doc, section,
                [&](IniDocument& d) { d.SetValue(section, kNewKey, kValue); },
                [&](const IniDocument& back) {
                  FUZZ_CHECK(back.Value(section, kNewKey) == kValue);
                  Entries expected = entries;
                  expected.emplace_back(kNewKey, kValue);
                  FUZZ_CHECK(back.Entries(section) == expected);
                });
    }

    // The first entry's value replaced, then the key deleted.
    if (!entries.empty() && Writable(entries.front().first)) {
      const std::string key = entries.front().first;
      CheckEdit(bytes, doc, section,
                [&](IniDocument& d) { d.SetValue(section, key, kValue); },
                [&](const IniDocument& back) {
                  FUZZ_CHECK(back.Value(section, key) == kValue);
                  FUZZ_CHECK(back.Entries(section).size() == entries.size());
                });
      CheckEdit(bytes, doc, section,
                [&](IniDocument& d) { d.DeleteKey(section, key); },
                [&](const IniDocument& back) { FUZZ_CHECK(!back.Value(section, key)); });
    }

    CheckEdit(bytes, doc, section,
              [&](IniDocument& d) { d.DeleteSection(section); },
              [&](const IniDocument& back) { FUZZ_CHECK(!back.SectionLines(section)); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifdef FUZZ_INI_UTF16
  std::string bytes("\xFF\xFE");
  bytes.append(fuzz::Text(data, size));
  CheckIni(bytes);
#else
  CheckIni(fuzz::Text(data, size));
#endif
  return 0;
}
