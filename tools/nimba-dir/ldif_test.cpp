/*
 * Feeds ParseLdif text shaped the way other directory tools write it and checks the entries that
 * come back. It then checks that each refused input fails with a message that begins with its
 * line. Last, it checks that FormatLdif output keeps every line within 76 characters and parses
 * back to the same entry.
 */
#include "tools/nimba-dir/ldif.h"

#include <gtest/gtest.h>

namespace nimba::dir {
namespace {

TEST(LdifTest, ReadsWhatDirectoryToolsWrite) {
  // Comments, a version line, CRLF, folded lines, base64, options, ldapsearch's trailer.
  const std::string text =
      "# extended LDIF\r\n"
      "version: 1\r\n"
      "\r\n"
      "# Users, corp.example\r\n"
      "dn: CN=Users,DC=corp,\r\n"
      " DC=example\r\n"
      "objectClass: top\r\n"
      "objectClass: container\r\n"
      "description:: w4ViZXJn\r\n"
      "objectGUID:: AAECAwQFBgcICQoLDA0ODw==\r\n"
      "userCertificate;binary:: AQ==\r\n"
      "\r\n"
      "dn: CN=x,DC=corp,DC=example\n"
      "changetype: add\n"
      "objectClass: user\n"
      "\n"
      "# search result\n"
      "search: 2\n"
      "result: 0 Success\n"
      "\n"
      "# numResponses: 3\n";
  std::vector<LdifRecord> records;
  std::string error;
  ASSERT_TRUE(ParseLdif(text, &records, &error)) << error;
  // Only two records survive: the first block after the version line and the "changetype: add"
  // record. The search/result block is dropped, and the closing "# numResponses" line is a
  // comment.
  ASSERT_EQ(records.size(), 2u);
  const auto& users = records[0].entry;
  EXPECT_EQ(users.dn, "CN=Users,DC=corp,DC=example");
  // Both objectClass lines land in one attribute, with their values in file order.
  EXPECT_EQ(users.Find("objectClass")->values, (std::vector<std::string>{"top", "container"}));
  EXPECT_EQ(*users.First("description"), "\xc3\x85" "berg");
  // A "::" value is kept as the decoded bytes; the test expects sixteen of them.
  EXPECT_EQ(users.First("objectGUID")->size(), 16u);
  // The ";binary" option is not part of the name, so the value is found under plain
  // userCertificate.
  EXPECT_EQ(*users.First("userCertificate"), "\x01");
  EXPECT_EQ(records[1].entry.dn, "CN=x,DC=corp,DC=example");
  EXPECT_EQ(records[1].line, 13);
}

TEST(LdifTest, RefusesWhatItCannotTakeAndSaysWhere) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"objectClass: top\n", "line 1: a record must start with \"dn:\""},
      {"dn: CN=a\njpegPhoto:< file:///etc/passwd\n", "line 2: values read from URLs"},
      {"dn: CN=a\nchangetype: modify\n", "line 2: change records (modify)"},
      {"dn: CN=a\ndescription:: !!notbase64\n", "line 2: the base64 value"},
      {"dn: CN=a\nno colon here\n", "line 2: expected \"name: value\""},
      {"version: 2\n", "line 1: unsupported LDIF version"},
      // Names with blanks or control characters: a long one would lose a CR when folded.
      {"dn: CN=a\ncn : a\n", "line 2: the text before \":\" is not an attribute name"},
      {"dn: CN=a\ndescrip\rtion: a\n", "line 2: the text before \":\" is not an attribute name"},
  };
  for (const Case& c : cases) {
    std::vector<LdifRecord> records;
    std::string error;
    EXPECT_FALSE(ParseLdif(c.text, &records, &error)) << c.text;
    // rfind at position 0 returns 0 only when the error begins with the expected text, so every
    // message must start with "line N:".
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

TEST(LdifTest, WritesBase64WhereNeededFoldsLongLinesAndReadsItBack) {
  plat::ads::Entry entry;
  entry.dn = "CN=\xc3\x85sa,DC=corp";  // not ASCII: base64
  // Each description value after "plain" is one that cannot stay on a plain "name: value" line
  // unchanged; the round trip below must still return them byte for byte.
  entry.attributes = {
      {"description", {"plain", " leading blank", "trailing blank ", ":colon", "<angle",
                       std::string("nul\0inside", 10), "line\nbreak"}, {}},
      {"gPLink", {std::string(200, 'x')}, {}},
  };
  const std::string text = FormatLdif(entry);
  // A DN that is not ASCII must be written as "dn::" followed by base64.
  EXPECT_NE(text.find("dn:: "), std::string::npos);
  EXPECT_NE(text.find("description: plain\n"), std::string::npos);
  // end - start is a line's length without its newline; the 200-character gPLink value is long
  // enough that the line must be folded.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1)
    EXPECT_LE(end - start, 76u);
  std::vector<LdifRecord> records;
  std::string error;
  ASSERT_TRUE(ParseLdif(text, &records, &error)) << error;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].entry.dn, entry.dn);
  // Values written under one name come back as one attribute, so there are two attributes, in the
  // order written.
  EXPECT_EQ(records[0].entry.attributes.size(), 2u);
  EXPECT_EQ(records[0].entry.attributes[0].values, entry.attributes[0].values);
  EXPECT_EQ(records[0].entry.attributes[1].values, entry.attributes[1].values);
}

}  // namespace
}  // namespace nimba::dir
