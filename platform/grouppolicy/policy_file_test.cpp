/*
 * Checks the policy file format through its two functions: the bare header written for no records,
 * the exact byte layout of one record, a round trip of records whose names and data hold the
 * separators' bytes, and that each kind of damaged input fails with ERROR_INVALID_DATA, an empty
 * vector and a non-empty reason.
 */
#include "platform/grouppolicy/policy_file.h"

#include <gtest/gtest.h>

namespace plat::gp {
namespace {

// Turns the formatter's std::string into the byte vector ParsePolicyFile reads.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// UTF-16LE with a terminating NUL unit, the form string data takes in a record.
std::vector<std::uint8_t> Utf16Data(std::u16string_view text) {
  std::vector<std::uint8_t> out;
  for (char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

PolicyRecord Record(std::u16string key, std::u16string name, std::uint32_t type,
                    std::vector<std::uint8_t> data) {
  return PolicyRecord{std::move(key), std::move(name), type, std::move(data)};
}

TEST(PolicyFile, HeaderAloneForNoRecords) {
  const std::string bytes = FormatPolicyFile({});
  EXPECT_EQ(bytes, std::string("PReg\x01\x00\x00\x00", 8));
  // Filled in advance so the test shows that parsing clears what was there.
  std::vector<PolicyRecord> records{Record(u"x", u"", 0, {})};
  EXPECT_EQ(ParsePolicyFile(Bytes(bytes), &records), S_OK);
  EXPECT_TRUE(records.empty());
}

TEST(PolicyFile, RecordLayoutIsThePublishedOne) {
  const std::string bytes = FormatPolicyFile({Record(u"K", u"v", 4, {7, 0, 0, 0})});
  // The 14 bytes are seven units: '[', 'K', NUL, ';', 'v', NUL, ';'; the 18 are type 4, ';', size
  // 4, ';', the four data bytes and ']'.
  const std::string expected = std::string("PReg\x01\x00\x00\x00", 8) +
                               std::string("[\0K\0\0\0;\0v\0\0\0;\0", 14) +
                               std::string("\x04\0\0\0;\0\x04\0\0\0;\0\x07\0\0\0]\0", 18);
  EXPECT_EQ(bytes, expected);
}

// Data and names that hold the separators' bytes are read whole: data goes by its size, names
// by 16-bit unit.
TEST(PolicyFile, RoundTripKeepsEveryRecordAsWritten) {
  // 0x5D is ']', 0x3B is ';' and 0x5B 0x00 0x5D 0x00 are '[' and ']' as UTF-16, so these records
  // would be cut short if data were scanned for separators; the list also holds a key-only record
  // and one with an empty key.
  const std::vector<PolicyRecord> records = {
      Record(u"Software\\Policies\\Test", u"Text", 1, Utf16Data(u"caf\u00e9 [a;b]")),
      Record(u"Software\\Policies\\Test", u"Ninety-three", 4, {0x5D, 0, 0, 0}),
      Record(u"Software\\Policies\\Test", u"Semicolon", 4, {0x3B, 0, 0, 0}),
      Record(u"Software\\\u043B\u045B", u"**del.Old", 1, Utf16Data(u" ")),
      Record(u"Software\\Policies\\Test", u"", 1, Utf16Data(u"default")),
      Record(u"Software\\Empty", u"", 0, {}),
      Record(u"", u"AtRoot", 3, {0x5B, 0x00, 0x5D, 0x00}),
  };
  const std::string bytes = FormatPolicyFile(records);
  std::vector<PolicyRecord> read;
  ASSERT_EQ(ParsePolicyFile(Bytes(bytes), &read), S_OK);
  EXPECT_EQ(read, records);
}

TEST(PolicyFile, AnEmptyFileHoldsNoRecords) {
  std::vector<PolicyRecord> records;
  EXPECT_EQ(ParsePolicyFile({}, &records), S_OK);
  EXPECT_TRUE(records.empty());
}

// Anything but a whole file is refused, and nothing of it is handed out: a caller that saved
// what it read would otherwise drop the rest of the file.
TEST(PolicyFile, DamagedFilesAreRefusedWhole) {
  const std::string good = FormatPolicyFile(
      {Record(u"A", u"x", 4, {1, 0, 0, 0}), Record(u"B", u"y", 1, Utf16Data(u"text"))});
  // Each case spoils the good two-record file in one way: a trailing byte, for instance, leaves
  // AtEnd false and then Expect('[') cannot read two bytes.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"foreign signature", "PRef" + good.substr(4)},
      {"header cut short", good.substr(0, 6)},
      {"second record cut short", good.substr(0, good.size() - 3)},
      {"size beyond the end", good.substr(0, good.size() - 2) + "\x01"},
      {"missing opening bracket", good.substr(0, 8) + "(" + good.substr(9)},
      {"missing closing bracket", good.substr(0, good.size() - 2) + ")" + std::string(1, '\0')},
      {"trailing byte", good + "x"},
  };
  for (const Case& c : cases) {
    // A stale record that a refused parse must clear.
    std::vector<PolicyRecord> records{Record(u"stale", u"", 0, {})};
    std::string why;
    EXPECT_EQ(ParsePolicyFile(Bytes(c.bytes), &records, &why), HresultFromWin32(ERROR_INVALID_DATA))
        << c.what;
    EXPECT_TRUE(records.empty()) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

}  // namespace
}  // namespace plat::gp
