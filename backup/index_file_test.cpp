/*
 * Checks ParseIndexLine against both line forms and missing separators, checks that
 * FormatIndexLine reads back as written and keeps every entry on one line, and checks
 * AddIndexEntry and RemoveIndexEntries on an index file in a temporary folder.
 */
#include "backup/index_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace backup {
namespace {

constexpr const char* kGuid = "{31B2F340-016D-11D2-945F-00C04FB984F9}";

// Each case pairs a raw line with the entry that the reader rule must produce from it.
TEST(IndexLine, ReadsEachFormByTheReaderRule) {
  struct Case {
    const char* line;
    IndexEntry entry;
  } cases[] = {
      {"{A}$&#%Default Policy$&#%corp.example$&#%65537$&#%2024-01-31 23:59:59$&#%before the audit",
       {"{A}", "Default Policy", "corp.example", "65537", "2024-01-31 23:59:59", "before the audit"}},
      // The comment is the rest of the line, separators of both forms and all.
      {"{A}$&#%N$&#%d.example$&#%1$&#%t$&#%a $&#% b, c", {"{A}", "N", "d.example", "1", "t", "a $&#% b, c"}},
      // An empty comment field stays empty on reading.
      {"{A}$&#%N$&#%d.example$&#%1$&#%t$&#%", {"{A}", "N", "d.example", "1", "t", ""}},
      // The older form: commas, when the line has no "$&#%".
      {"{A},Old Name,old.example,3,then,a comment, with a comma", {"{A}", "Old Name", "old.example", "3", "then",
                                                                    "a comment, with a comma"}},
      // Missing separators: that field and the following ones read as empty.
      {"{A}$&#%Only a name", {"{A}", "", "", "", "", ""}},
      {"no separator at all", {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIndexLine(c.line), c.entry) << c.line;
}

TEST(IndexLine, WritesWhatItReadsBackAndKeepsEveryLineOneLine) {
  const IndexEntry plain{"{A}", "Name, with comma", "corp.example", "7", "2024-01-31 23:59:59", "a $&#% b"};
  // The comma in the name survives, because a line holding "$&#%" is never split on commas.
  EXPECT_EQ(ParseIndexLine(FormatIndexLine(plain)), plain);

  IndexEntry empty_comment = plain;
  empty_comment.comment = "";
  EXPECT_EQ(ParseIndexLine(FormatIndexLine(empty_comment)).comment, "GPO Backup Info");

  // A name holding the separator or a line break, or a comment with a line break, could
  // otherwise forge the fields of this line or a line of its own.
  const IndexEntry hostile{"{A}", "x$&#%other.example\r\n{B}", "corp.example", "7", "t", "one\ntwo"};
  const std::string line = FormatIndexLine(hostile);
  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  const IndexEntry read = ParseIndexLine(line);
  EXPECT_EQ(read.guid, "{A}");
  // "$&#%" became "$&#_" and "\r\n" became two blanks, so the forged domain stays inside the name
  // and the real domain field is still "corp.example".
  EXPECT_EQ(read.name, "x$&#_other.example  {B}");
  EXPECT_EQ(read.domain, "corp.example");
  EXPECT_EQ(read.comment, "one two");
}

class IndexFileTest : public ::testing::Test {
 protected:
  // The trailing "/" matters, because the store is used with the index file name joined on.
  std::string Store() const { return dir_.str() + "/"; }
  std::string Text() const { return dir_.Read("gpos.inx"); }
  static IndexEntry Entry(std::string guid, std::string domain, std::string comment = "c") {
    return {std::move(guid), "Name", std::move(domain), "1", "2024-01-31 23:59:59", std::move(comment)};
  }
  nimba::test::TempDir dir_;
};

TEST_F(IndexFileTest, BackingUpAgainLeavesOneLinePlacedLast) {
  ASSERT_TRUE(AddIndexEntry(Store(), Entry("{A}", "corp.example", "first")).ok());
  ASSERT_TRUE(AddIndexEntry(Store(), Entry("{B}", "corp.example")).ok());
  // "{a}" and "CORP.example" match the first line without regard to case, so that line is dropped
  // and the new line is written after {B}.
  ASSERT_TRUE(AddIndexEntry(Store(), Entry("{a}", "CORP.example", "second")).ok());
  EXPECT_EQ(Text(), FormatIndexLine(Entry("{B}", "corp.example")) + "\r\n" +
                        FormatIndexLine(Entry("{a}", "CORP.example", "second")) + "\r\n");
}

TEST_F(IndexFileTest, LinesMatchByTheirGuidAndDomainFieldsOnly) {
  // Another domain whose name holds this one, and a comment naming both: other backups.
  const std::string sub = FormatIndexLine(Entry("{A}", "sub.corp.example"));
  const std::string mention = FormatIndexLine(Entry("{B}", "corp.example", "copy of {A} corp.example"));
  // Written with LF endings and an empty line: the rewrite uses CR LF, drops the empty line and
  // keeps the line that cannot be parsed.
  dir_.Write("gpos.inx", sub + "\n\n" + mention + "\nnot an index line\n");
  ASSERT_TRUE(AddIndexEntry(Store(), Entry("{A}", "corp.example")).ok());
  EXPECT_EQ(Text(), sub + "\r\n" + mention + "\r\nnot an index line\r\n" +
                        FormatIndexLine(Entry("{A}", "corp.example")) + "\r\n");

  // Removal matches without regard to case too, and leaves the other three lines in their order.
  ASSERT_TRUE(RemoveIndexEntries(Store(), "{a}", "Corp.Example").ok());
  EXPECT_EQ(Text(), sub + "\r\n" + mention + "\r\nnot an index line\r\n");
  const auto lines = ReadIndexLines(Store());
  ASSERT_TRUE(lines.ok());
  EXPECT_EQ(lines->size(), 3u);
}

TEST_F(IndexFileTest, AMissingIndexIsCreatedByABackupAndRefusedByARemoval) {
  const plat::Status removed = RemoveIndexEntries(Store(), "{A}", "corp.example");
  EXPECT_FALSE(removed.ok());
  EXPECT_NE(removed.Message().find("gpos.inx"), std::string::npos) << removed.Message();
  EXPECT_FALSE(ReadIndexLines(Store()).ok());
  // The failed removal must not have created the file.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "gpos.inx"));
  ASSERT_TRUE(AddIndexEntry(Store(), Entry("{A}", "corp.example")).ok());
  EXPECT_EQ(Text(), FormatIndexLine(Entry("{A}", "corp.example")) + "\r\n");
}

TEST_F(IndexFileTest, AnIndexThatCannotBeReplacedStaysAsItWas) {
  // Root ignores folder permissions, so the write would succeed and the test would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  dir_.Write("gpos.inx", "kept\r\n");
  // Without write permission on the folder the new index cannot be written, so the add must fail
  // and leave the old text unchanged.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const plat::Status added = AddIndexEntry(Store(), Entry("{A}", "corp.example"));
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
  EXPECT_FALSE(added.ok());
  EXPECT_EQ(Text(), "kept\r\n");
}

}  // namespace
}  // namespace backup
