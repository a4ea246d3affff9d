/*
 * Checks the dump format from both directions. It covers the exact record text for each value type
 * and for each kind of attribute that must be left out, value-by-value round trips through
 * DumpReader, direct decoding and refusal of malformed values, and how the reader joins multi-line
 * records and skips those that do not parse.
 */
#include "backup/dump_format.h"

#include <gtest/gtest.h>

#include "platform/base/time_text.h"

namespace backup {
namespace {

using plat::ads::AdsType;
using plat::ads::PropertyEntry;
using plat::ads::Value;

PropertyEntry Attribute(std::u16string name, AdsType type, std::vector<Value> values) {
  // Control code 0 here lets the round-trip test show that the reader sets its own code, 2,
  // instead of carrying over the written entry's code.
  return PropertyEntry{std::move(name), type, 0, std::move(values)};
}

TEST(DumpRecords, WriteEachValueTypeInItsTextForm) {
  // The time is parsed from the same text the expected record shows, so the formatter must give
  // back exactly that text.
  const plat::ads::Time time = *plat::ParseUtcTime("2024-01-31 23:59:59");
  struct Case {
    PropertyEntry attribute;
    std::optional<std::string> record;
  } cases[] = {
      {Attribute(u"displayName", AdsType::kCaseIgnoreString, {Value(u"Corp Baseline")}),
       "displayName%#~@3%#~@1%#~@Corp Baseline%#~@~%!^\r\n"},
      {Attribute(u"gPCMachineExtensionNames", AdsType::kCaseIgnoreString, {Value(u"[{A}{B}]"), Value(u"é")}),
       "gPCMachineExtensionNames%#~@3%#~@2%#~@[{A}{B}]%#~@é%#~@~%!^\r\n"},
      {Attribute(u"description", AdsType::kCaseIgnoreString, {}), "description%#~@3%#~@0%#~@~%!^\r\n"},
      {Attribute(u"versionNumber", AdsType::kInteger, {Value(std::int32_t{-65536})}),
       "versionNumber%#~@7%#~@1%#~@-65536%#~@~%!^\r\n"},
      {Attribute(u"uSNChanged", AdsType::kLargeInteger, {Value(std::int64_t{0x1FFFFFFFF})}),
       "uSNChanged%#~@10%#~@1%#~@1%-1%#~@~%!^\r\n"},
      {Attribute(u"showInAdvancedViewOnly", AdsType::kBoolean, {Value(true)}),
       "showInAdvancedViewOnly%#~@6%#~@1%#~@TRUE%#~@~%!^\r\n"},
      {Attribute(u"whenCreated", AdsType::kUtcTime, {Value(time)}),
       "whenCreated%#~@9%#~@1%#~@2024-01-31 23:59:59%#~@~%!^\r\n"},
      // Bytes as characters of their codes, zero bytes dropped, trailing blanks removed.
      {Attribute(u"blob", AdsType::kOctetString, {Value(plat::ads::Bytes{'A', 0, 0xE9, ' ', ' '})}),
       "blob%#~@8%#~@1%#~@A\xC3\xA9%#~@~%!^\r\n"},
      // Never written: a security descriptor, a value without a text form, and a value the
      // reader would not give back as written (a line break, the separator, the end marker).
      {Attribute(u"nTSecurityDescriptor", AdsType::kNtSecurityDescriptor, {Value(u"x")}), std::nullopt},
      {Attribute(u"odd", AdsType::kProvSpecific, {Value(plat::ads::Bytes{1, 2})}), std::nullopt},
      {Attribute(u"two", AdsType::kCaseIgnoreString, {Value(u"ok"), Value(u"line\nbreak")}), std::nullopt},
      {Attribute(u"sep", AdsType::kCaseIgnoreString, {Value(u"a%#~@b")}), std::nullopt},
      {Attribute(u"end", AdsType::kCaseIgnoreString, {Value(u"a~%!^")}), std::nullopt},
      {Attribute(u"crlf", AdsType::kOctetString, {Value(plat::ads::Bytes{'\r', '\n'})}), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpAttributeRecord(c.attribute), c.record) << c.record.value_or("<none>");
}

TEST(DumpRecords, ReadBackValueByValueInWrittenOrder) {
  const PropertyEntry written[] = {
      Attribute(u"gPCUserExtensionNames", AdsType::kCaseIgnoreString, {Value(u"[{A}]"), Value(u"[{B}]")}),
      Attribute(u"description", AdsType::kCaseIgnoreString, {}),
      Attribute(u"flags", AdsType::kInteger, {Value(std::int32_t{3})}),
      Attribute(u"uSN", AdsType::kLargeInteger, {Value(std::int64_t{-2})}),
      Attribute(u"on", AdsType::kBoolean, {Value(false)}),
      Attribute(u"when", AdsType::kUtcTime, {Value(*plat::ParseUtcTime("2001-02-03 04:05:06"))}),
  };
  std::string text;
  // Every attribute here must be writable, since dereferencing assumes DumpAttributeRecord
  // returned a record.
  for (const PropertyEntry& attribute : written) text += *DumpAttributeRecord(attribute);
  DumpReader reader(text);
  for (const PropertyEntry& attribute : written) {
    DumpRecord record;
    ASSERT_TRUE(reader.Next(&record));
    ASSERT_EQ(record.kind, DumpRecord::Kind::kAttribute);
    EXPECT_EQ(record.attribute.name, attribute.name);
    EXPECT_EQ(record.attribute.type, attribute.type);
    EXPECT_EQ(record.attribute.control_code, 2);
    // Values must come back equal and in the order they were written, for two values as well as
    // for none.
    EXPECT_EQ(record.attribute.values, attribute.values);
  }
  DumpRecord end;
  // After the last record the reader reports the end instead of returning an empty record.
  EXPECT_FALSE(reader.Next(&end));
}

TEST(DumpRecords, DecodeTheTextOfEachTypeOrRefuseIt) {
  EXPECT_EQ(DecodeDumpValue("1%-1", AdsType::kLargeInteger), Value(std::int64_t{0x1FFFFFFFF}));
  // The unsigned spelling of all 32 bits is accepted and read as the signed value -1.
  EXPECT_EQ(DecodeDumpValue("4294967295", AdsType::kInteger), Value(std::int32_t{-1}));
  EXPECT_EQ(DecodeDumpValue("CN=x", AdsType::kDnString), Value(u"CN=x"));
  // An octet string is always 16 bytes (a GUID): cut after 16 characters, zeros after fewer.
  plat::ads::Bytes sixteen(16, 'a');
  EXPECT_EQ(DecodeDumpValue(std::string(20, 'a'), AdsType::kOctetString), Value(sixteen));
  plat::ads::Bytes padded(16, 0);
  padded[0] = 0xE9;
  // The UTF-8 text is one character, U+00E9, which becomes byte 0xE9 followed by fifteen zeros.
  EXPECT_EQ(DecodeDumpValue("\xC3\xA9", AdsType::kOctetString), Value(padded));
  // Each text is refused for its type: trailing junk, a number above 32 bits, a large integer
  // without %, an unknown boolean word, a date in another format, two types that have no decoder,
  // and a character above U+00FF in an octet string.
  for (auto [text, type] : std::initializer_list<std::pair<const char*, AdsType>>{
           {"12x", AdsType::kInteger}, {"4294967296", AdsType::kInteger}, {"1-1", AdsType::kLargeInteger},
           {"maybe", AdsType::kBoolean}, {"31.01.2024", AdsType::kUtcTime}, {"x", AdsType::kInvalid},
           {"x", AdsType::kDnWithBinary}, {"\xE2\x82\xAC", AdsType::kOctetString}})
    EXPECT_EQ(DecodeDumpValue(text, type), std::nullopt) << text;
}

TEST(DumpReader, JoinsRecordsOverLinesAndSkipsWhatDoesNotParse) {
  const std::string dump =
      "LDAP://DC1/CN={A},CN=Policies,CN=System,DC=corp,DC=example%#~@groupPolicyContainer~%!^\r\n"
      "displayName%#~@3%#~@1%#~@Multi\n"          // a record over three lines, LF alone
      "line\r\n"
      " name%#~@~%!^ and text after the marker\r\n"
      "\r\n~%!^\r\n"                              // an empty record
      "flags%#~@seven%#~@1%#~@3%#~@~%!^\r\n"      // type not numeric
      "flags%#~@7%#~@2%#~@3%#~@~%!^\r\n"          // fewer values than counted
      "flags%#~@7%#~@1%#~@x%#~@~%!^\r\n"          // a value that does not convert
      "LDAP://DC1/CN=User,CN={A},CN=Policies,CN=System,DC=corp,DC=example%#~@container~%!^\n"
      "versionNumber%#~@7%#~@1%#~@5%#~@";        // the last record lacks its end marker
  DumpReader reader(dump);
  std::vector<DumpRecord> records;
  for (DumpRecord record; reader.Next(&record);) records.push_back(record);
  // Six records come back: the first header, the three-line attribute, three unparsable attributes
  // and the second header; the lone marker yields nothing and the unterminated last record is
  // dropped.
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0].kind, DumpRecord::Kind::kHeader);
  EXPECT_EQ(records[0].path, "LDAP://DC1/CN={A},CN=Policies,CN=System,DC=corp,DC=example");
  EXPECT_EQ(records[0].class_name, "groupPolicyContainer");
  ASSERT_EQ(records[1].kind, DumpRecord::Kind::kAttribute);
  // The three lines join without their breaks and the text after the marker is lost, giving
  // "Multiline name".
  EXPECT_EQ(records[1].attribute.values, std::vector<Value>{Value(u"Multiline name")});
  for (int i : {2, 3, 4}) EXPECT_EQ(records[i].kind, DumpRecord::Kind::kUnparsable) << i;
  EXPECT_EQ(records[5].class_name, "container");
}

}  // namespace
}  // namespace backup
