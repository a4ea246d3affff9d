/*
 * Checks the registry policy reader against three sources: files from an external writer script,
 * hand-built byte strings, and a file reached through a share. PolBuilder lays down the same
 * little-endian layout the reader expects, so a test can write single entries whole or cut them at
 * chosen byte offsets. Parse feeds such bytes through ParsePolicyData, gathers every delivered
 * entry and hands back how the parse ended. The delete-marker predicates are checked on their own,
 * with names that differ only in case or suffix.
 */
#include "directory/policy_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/files/share_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds registry.pol bytes by hand, so a test can also build damaged files.
class PolBuilder {
 public:
  // Every file starts with the 8-byte header: the four signature bytes, then version 1 as a 32-bit
  // little-endian number.
  PolBuilder() { Raw("PReg"); U32(1); }
  PolBuilder& Raw(std::string_view bytes) {
    out_.append(bytes);
    return *this;
  }
  // Writes one UTF-16 code unit low byte first, as the file stores it, so u'[' becomes 5B 00.
  PolBuilder& U16(char16_t unit) {
    out_ += static_cast<char>(unit & 0xFF);
    out_ += static_cast<char>(unit >> 8);
    return *this;
  }
  PolBuilder& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_ += static_cast<char>(v >> (8 * i));
    return *this;
  }
  // Each string field ends in a NUL code unit, so u"Key" takes 8 bytes.
  PolBuilder& Text(std::u16string_view text) {
    for (char16_t c : text) U16(c);
    return U16(0);
  }
  // Lays out [key;value;type;size;data] with the size field set to the data's real length; tests
  // that need a lying size build the fields by hand instead.
  PolBuilder& Entry(std::u16string_view key, std::u16string_view value, std::uint32_t type,
                    std::string_view data) {
    U16(u'[').Text(key).U16(u';').Text(value).U16(u';').U32(type).U16(u';');
    U32(static_cast<std::uint32_t>(data.size())).U16(u';').Raw(data);
    return U16(u']');
  }
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

std::vector<PolicyEntry> Parse(const std::string& bytes, PolicyParseResult* result = nullptr) {
  std::vector<PolicyEntry> entries;
  auto r = ParsePolicyData(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
      [&](const PolicyEntry& e) { entries.push_back(e); });
  if (result) *result = r;
  return entries;
}

// Lowercase two-digit hex per byte, the form the script's JSON must use for binary data: bytes 01
// AB give "01ab".
std::string Hex(const std::vector<std::uint8_t>& data) {
  std::string out;
  char buf[3];
  for (auto b : data) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

TEST(ReadPolicyFile, FilesOfAnIndependentWriterReadBackEntryForEntry) {
  nimba::test::TempDir dir;
  // The script writes its files into dir and prints one JSON line per file, naming the file and
  // listing its entries in order.
  std::string command = "/usr/bin/python3 " NIMBA_DIRECTORY_TESTDATA "/write_pol.py " + dir.str();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  ASSERT_EQ(pclose(pipe), 0) << "the Samba policy writer failed; is python3-samba installed?";

  std::istringstream lines(output);
  std::string line;
  int files = 0;
  while (std::getline(lines, line)) {
    auto expected = nlohmann::json::parse(line);
    std::string name = expected["file"];
    std::vector<PolicyEntry> got;
    PolicyParseResult result;
    ASSERT_TRUE(ReadPolicyFile((dir / name).string(),
                               [&](const PolicyEntry& e) { got.push_back(e); }, &result));
    EXPECT_EQ(result.end, PolicyParseEnd::kComplete) << name;
    ASSERT_EQ(got.size(), expected["entries"].size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const auto& want = expected["entries"][i];
      SCOPED_TRACE(name + " entry " + std::to_string(i));
      EXPECT_EQ(got[i].key, want["key"].get<std::string>());
      EXPECT_EQ(got[i].valueName, want["value"].get<std::string>());
      EXPECT_EQ(got[i].type, want["type"].get<std::uint32_t>());
      EXPECT_EQ(got[i].size, got[i].data.size());
      // Type 4 is compared as a number, type 3 as hex of the raw bytes, and every other type as
      // its decoded text.
      if (got[i].type == 4)
        EXPECT_EQ(got[i].number, want["data"].get<std::int32_t>());
      else if (got[i].type == 3)
        EXPECT_EQ(Hex(got[i].data), want["data"].get<std::string>());
      else
        EXPECT_EQ(got[i].text, want["data"].get<std::string>());
    }
    ++files;
  }
  // Pins the count so a script that printed fewer lines cannot pass unnoticed.
  EXPECT_EQ(files, 2);
}

TEST(ReadPolicyFile, MissingOrForeignFilesDeliverNothing) {
  nimba::test::TempDir dir;
  int calls = 0;
  auto count = [&](const PolicyEntry&) { ++calls; };
  // A missing file, a wrong signature and a file too short to hold one all report false; a header
  // with no entries reports true yet delivers nothing.
  EXPECT_FALSE(ReadPolicyFile((dir / "missing.pol").string(), count));
  EXPECT_FALSE(ReadPolicyFile(dir.Write("foreign.pol", "PRex\1\0\0\0[\0").string(), count));
  EXPECT_FALSE(ReadPolicyFile(dir.Write("short.pol", "PR").string(), count));
  EXPECT_TRUE(ReadPolicyFile(dir.Write("header.pol", PolBuilder().bytes()).string(), count));
  EXPECT_EQ(calls, 0);
}

class ReadPolicyFileOnShare : public plat::files::testing::ShareFixture {};

TEST_F(ReadPolicyFileOnShare, ReadsThroughTheShareTableWithAnyCaseOfTheFolder) {
  // The folder is stored as "Machine" but read as "MACHINE", so the lookup through the share table
  // must ignore case.
  Put(GpoFolder() / "Machine" / "Registry.pol",
      PolBuilder().Entry(u"K", u"V", 4, std::string("\1\0\0\0", 4)).bytes());
  std::vector<PolicyEntry> got;
  EXPECT_TRUE(ReadPolicyFile(Unc("MACHINE\\registry.pol"),
                             [&](const PolicyEntry& e) { got.push_back(e); }));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].number, 1);
}

TEST(ParsePolicyData, DataIsTakenBySize) {
  // A REG_DWORD of 93 is the bytes 5D 00 00 00; a key holding U+043B has a code unit whose
  // low byte is 3B, the separator's.
  std::string data = PolBuilder()
                         .Entry(u"Soft\u043Bware", u"", 4, std::string("\x5D\0\0\0", 4))
                         .Entry(u"K", u"V", 4, std::string("\x3B\0", 2))
                         .Entry(u"K", u"S", 1, std::string("a\0b\0\0\0", 6))
                         .bytes();
  // Entry one's data byte 5D matches the closing bracket's byte and entry two's 3B the
  // separator's; a reader that scanned for separators would split these entries wrongly instead of
  // finding three.
  PolicyParseResult result;
  auto entries = Parse(data, &result);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(result.end, PolicyParseEnd::kComplete);
  // U+043B comes back in the key as its two UTF-8 bytes D0 BB.
  EXPECT_EQ(entries[0].key, "Soft\xD0\xBBware");
  EXPECT_EQ(entries[0].valueName, "");
  EXPECT_EQ(entries[0].number, 93);
  EXPECT_EQ(entries[1].number, 59);  // short data: missing bytes count as 0
  EXPECT_EQ(entries[2].text, "ab");
}

TEST(ParsePolicyData, DamagedEntriesAreDeliveredAsFarAsReadThenReadingEnds) {
  std::string whole = PolBuilder().Entry(u"Key", u"Name", 1, std::string("x\0\0\0", 4)).bytes();
  // In this entry "[" ends at byte 10, "Key" with its NUL and separator at 20, "Name" with its NUL
  // and separator at 32, and the type at 36; the whole entry is 50 bytes, so keeping 47 cuts the
  // 4-byte data and keeping 48 drops only the bracket.
  const std::size_t header = 8;
  struct Case {
    std::size_t keep;  // bytes of the file kept
    std::string key, value;
    std::uint32_t type, size;
    std::string text;
  } cases[] = {
      {header + 2, "", "", 0, 0, ""},                      // only "["
      {header + 12, "Key", "", 0, 0, ""},                  // key and its separator
      {header + 28, "Key", "Name", 1, 0, ""},              // up to the type
      {whole.size() - 3, "Key", "Name", 1, 4, ""},         // data cut short
      {whole.size() - 2, "Key", "Name", 1, 4, "x"},        // closing bracket missing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keep);
    PolicyParseResult result;
    auto entries = Parse(whole.substr(0, c.keep) , &result);
    ASSERT_EQ(entries.size(), 1u);
    // Every cut yields one partial entry and kTruncated, and text stays empty until the data is
    // whole.
    EXPECT_EQ(result.end, PolicyParseEnd::kTruncated);
    EXPECT_EQ(entries[0].key, c.key);
    EXPECT_EQ(entries[0].valueName, c.value);
    EXPECT_EQ(entries[0].type, c.type);
    EXPECT_EQ(entries[0].size, c.size);
    EXPECT_EQ(entries[0].text, c.text);
  }

  // A huge size field does not make the reader allocate or read past the end.
  std::string lying = PolBuilder()
                          .U16(u'[').Text(u"K").U16(u';').Text(u"V").U16(u';')
                          .U32(1).U16(u';').U32(0xFFFFFFF0).U16(u';')
                          .Raw("ab")
                          .bytes();
  // The size field claims 0xFFFFFFF0 bytes but only two follow: the size is kept as read while
  // data stays empty.
  PolicyParseResult result;
  auto entries = Parse(lying, &result);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 0xFFFFFFF0u);
  EXPECT_TRUE(entries[0].data.empty());
  EXPECT_EQ(result.end, PolicyParseEnd::kTruncated);

  // Garbage where an entry must begin stops reading after the good entries.
  entries = Parse(whole + "xx", &result);
  // Two stray bytes after a whole entry are no opening bracket, so the good entry is kept and the
  // end is kMalformed.
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_EQ(result.end, PolicyParseEnd::kMalformed);
}

TEST(DeleteMarkers, RecogniseBothKinds) {
  struct Case {
    const char* name;
    bool del, del_vals;
  } cases[] = {
      {"**del.Value", true, false}, {"**del.", false, false},     {"**DEL.Value", false, false},
      {"**delVals.", false, true},  {"**DELVALS.", false, true},  {"**delvals.x", false, false},
      {"", false, false},           {"Value", false, false},
  };
  // The plain-delete marker needs a name after "**del." and exact case; the delete-all marker
  // matches in any case, but only with nothing after the dot.
  for (const auto& c : cases) {
    EXPECT_EQ(IsDeleteValueMarker(c.name), c.del) << c.name;
    EXPECT_EQ(IsDeleteAllValuesMarker(c.name), c.del_vals) << c.name;
  }
}

}  // namespace
