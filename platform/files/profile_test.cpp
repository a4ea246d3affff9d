/*
 * Tests the profile functions on a share fixture, using files put under its GPO folder and reached
 * by UNC names. The tests cover the classic buffer truncation of value and list reads, trimming
 * and unquoting, and the last error that reads of missing files, folders and hosts leave behind.
 * They also cover writes that create, replace and delete keys and sections, unchanged writes that
 * must leave the file in place, refused read-only files and structure-changing text, and a UTF-16
 * file that keeps its encoding and bytes.
 */
#include "platform/files/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/files/file_ops.h"
#include "platform/files/share_fixture.h"

namespace plat::files {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class ProfileTest : public testing::ShareFixture {
 protected:
  ProfileTest() {
    Put(GpoFolder() / "Machine" / "Scripts" / "scripts.ini",
        "[Startup]\r\n0CmdLine=start.cmd\r\n0Parameters=\"/q /x\"\r\n"
        "[Shutdown]\r\n0CmdLine = stop.cmd \r\n");
  }
  // The name differs in case from the file put on disk, so each use also relies on
  // case-insensitive path resolution.
  const std::string scripts_ = Unc("MACHINE\\Scripts\\SCRIPTS.INI");
};

TEST_F(ProfileTest, ValueReadTruncatesAsTheClassicCall) {
  Put(GpoFolder() / "t.ini", "[S]\nk=abcdef\nu=a\xC3\xA9z\n");
  const std::string file = Unc("t.ini");
  struct Case {
    const char* key;
    std::uint32_t size;
    std::uint32_t result;
    std::string text;
  } cases[] = {
      {"k", 100, 6, "abcdef"}, {"k", 7, 6, "abcdef"}, {"k", 6, 5, "abcde"}, {"k", 4, 3, "abc"},
      {"k", 1, 0, ""},         {"missing", 5, 4, "dflt"},
      {"u", 3, 1, "a"},  // never half a character
      {"u", 4, 3, "a\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " size " + std::to_string(c.size));
    // Four spare '#' bytes lie past size, so c_str stops at the NUL the call wrote. The section
    // "s" matches "[S]", and the default "dflt  " loses its blanks, so the missing key returns 4
    // bytes in a buffer of 5.
    std::string buffer(c.size + 4, '#');
    EXPECT_EQ(GetProfileString(file, "s", c.key, "dflt  ", buffer.data(), c.size), c.result);
    EXPECT_EQ(std::string(buffer.c_str()), c.text);
  }
  char untouched = '#';
  // A zero size returns 0 and leaves the byte untouched.
  EXPECT_EQ(GetProfileString(file, "s", "k", "", &untouched, 0), 0u);
  EXPECT_EQ(untouched, '#');
}

TEST_F(ProfileTest, ListReadsEndInTwoNulsAndTruncateToSizeMinusTwo) {
  struct Case {
    std::uint32_t size;
    std::uint32_t result;
    std::string bytes;  // the start of the buffer
  } cases[] = {
      {100, 17, std::string("Startup\0Shutdown\0\0", 18)},
      {18, 17, std::string("Startup\0Shutdown\0\0", 18)},
      {17, 15, std::string("Startup\0Shutdow\0\0", 17)},
      {9, 7, std::string("Startup\0\0", 9)},
      {2, 0, std::string("\0\0", 2)},
  };
  // The names join to 17 bytes: size 18 holds them and returns 17, size 17 keeps 15 text bytes and
  // two NULs, size 9 keeps "Startup", and size 2 keeps no text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string buffer(c.size, '#');
    EXPECT_EQ(GetProfileSectionNames(scripts_, buffer.data(), c.size), c.result);
    EXPECT_EQ(buffer.substr(0, c.bytes.size()), c.bytes);
  }
  char buffer[64];
  // The lines take 19 and 20 bytes with their NULs, 39 in all, and they keep their quotes because
  // section reads return lines as they stand.
  EXPECT_EQ(GetProfileSection(scripts_, "STARTUP", buffer, sizeof buffer), 39u);
  // "\000" is a complete octal escape, so the "0" after it begins "0Parameters".
  EXPECT_EQ(std::string(buffer, 40), std::string("0CmdLine=start.cmd\0000Parameters=\"/q /x\"\0", 40));
  // A missing section returns 0 and still leaves two zero bytes at the start of the buffer.
  EXPECT_EQ(GetProfileSection(scripts_, "none", buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
}

TEST_F(ProfileTest, StringFormsTrimAndUnquote) {
  // Section and key match regardless of case, and one pair of surrounding double quotes is
  // dropped.
  EXPECT_EQ(ReadProfileString(scripts_, "startup", "0parameters"), "/q /x");
  // The blanks in "0CmdLine = stop.cmd " around the key and value are trimmed.
  EXPECT_EQ(ReadProfileString(scripts_, "Shutdown", "0CmdLine"), "stop.cmd");
  EXPECT_EQ(ReadProfileString(scripts_, "Shutdown", "1CmdLine"), "");
  // A missing key in a readable file leaves no error.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(ReadProfileSection(scripts_, "shutdown"), Lines({"0CmdLine=stop.cmd"}));
  EXPECT_EQ(ReadProfileSectionNames(scripts_), Lines({"Startup", "Shutdown"}));

  // These reads leave the error of the file, the folder and the host in turn, and each answers as
  // for an empty file.
  EXPECT_EQ(ReadProfileString(Unc("none.ini"), "S", "k", "default"), "default");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadProfileSection(Unc("no\\none.ini"), "S"), Lines{});
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(ReadProfileSectionNames("\\\\nowhere\\share\\a.ini"), Lines{});
  EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
}

TEST_F(ProfileTest, WritesCreateReplaceAndDelete) {
  const std::string gpt = Unc("GPT.INI");
  // A new file gets CRLF line ends.
  ASSERT_EQ(WriteProfileString(gpt, "General", "Version", "65537"), ERROR_SUCCESS);
  EXPECT_EQ(Slurp(GpoFolder() / "GPT.INI"), "[General]\r\nVersion=65537\r\n");
  // The key matches regardless of case, so the spelling "Version" stays; the new key is appended
  // after it.
  ASSERT_EQ(WriteProfileString(gpt, "general", "VERSION", "131074"), ERROR_SUCCESS);
  ASSERT_EQ(WriteProfileString(gpt, "general", "displayName", "New GPO"), ERROR_SUCCESS);
  EXPECT_EQ(Slurp(GpoFolder() / "GPT.INI"),
            "[General]\r\nVersion=131074\r\ndisplayName=New GPO\r\n");

  ASSERT_EQ(WriteProfileString(gpt, "General", "displayname", std::nullopt), ERROR_SUCCESS);
  EXPECT_EQ(Slurp(GpoFolder() / "GPT.INI"), "[General]\r\nVersion=131074\r\n");

  const Lines lines = {"a=1", "odd line"};
  ASSERT_EQ(WriteProfileSection(gpt, "Extra", lines), ERROR_SUCCESS);
  EXPECT_EQ(ReadProfileSection(gpt, "extra"), lines);
  ASSERT_EQ(WriteProfileSection(gpt, "EXTRA", std::nullopt), ERROR_SUCCESS);
  // Deleting the last section leaves the file in place, empty.
  ASSERT_EQ(WriteProfileString(gpt, "General", std::nullopt, std::nullopt), ERROR_SUCCESS);
  EXPECT_EQ(Slurp(GpoFolder() / "GPT.INI"), "");

  // Deleting from a missing file creates nothing; writing into a missing folder fails.
  EXPECT_EQ(WriteProfileString(Unc("none.ini"), "S", "k", std::nullopt), ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(GpoFolder() / "none.ini"));
  EXPECT_EQ(WriteProfileString(Unc("User\\x.ini"), "S", "k", "v"), ERROR_PATH_NOT_FOUND);
}

TEST_F(ProfileTest, AnUnchangedFileIsNotRewritten) {
  const fs::path local = GpoFolder() / "Machine" / "Scripts" / "scripts.ini";
  struct stat before, after;
  ASSERT_EQ(::stat(local.c_str(), &before), 0);
  ASSERT_EQ(WriteProfileString(scripts_, "Startup", "0CmdLine", "start.cmd"), ERROR_SUCCESS);
  ASSERT_EQ(WriteProfileString(scripts_, "Startup", "9CmdLine", std::nullopt), ERROR_SUCCESS);
  ASSERT_EQ(::stat(local.c_str(), &after), 0);
  // Writes replace the file whole, so an unchanged inode shows that neither the same value nor the
  // delete of an absent key wrote anything.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(ProfileTest, RefusesReadOnlyFilesAndStructureChangingText) {
  const std::string before = Slurp(GpoFolder() / "Machine" / "Scripts" / "scripts.ini");
  // While the file is read-only, both a changing value write and a section delete are refused.
  ASSERT_EQ(SetFileAttributes(scripts_, FILE_ATTRIBUTE_READONLY), ERROR_SUCCESS);
  EXPECT_EQ(WriteProfileString(scripts_, "Startup", "1CmdLine", "x"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(WriteProfileSection(scripts_, "Startup", std::nullopt), ERROR_ACCESS_DENIED);
  // The attribute is cleared first, so each refusal below comes from checking the text.
  ASSERT_EQ(SetFileAttributes(scripts_, FILE_ATTRIBUTE_NORMAL), ERROR_SUCCESS);

  struct Case {
    std::string section, key, value;
  } cases[] = {
      {"Startup", "1CmdLine", "x\r\n[Evil]"},
      {"Startup", "k=v", "x"},
      {"Startup", "[Evil]", "x"},
      {"Startup", "; c", "x"},
      {"Evil]\r\n[Startup", "k", "x"},
      {"Startup", "k", std::string("a\0b", 3)},
  };
  // Each case would add a line break, put "=" inside a key, start a section or comment line, or
  // embed a NUL.
  for (const Case& c : cases)
    EXPECT_EQ(WriteProfileString(scripts_, c.section, c.key, c.value), ERROR_INVALID_PARAMETER)
        << c.section << " " << c.key << " " << c.value;
  const Lines bad_lines[] = {{"ok=1", "[Evil]"}, {"a\nb"}};
  for (const Lines& lines : bad_lines)
    EXPECT_EQ(WriteProfileSection(scripts_, "Startup", lines), ERROR_INVALID_PARAMETER);
  // No refused call changed the file's bytes.
  EXPECT_EQ(Slurp(GpoFolder() / "Machine" / "Scripts" / "scripts.ini"), before);
}

TEST_F(ProfileTest, SecurityTemplateStaysUtf16) {
  std::string bytes = "\xFF\xFE";
  // Each UTF-16 code unit is appended low byte first, after the FF FE byte-order mark.
  for (char16_t u : Utf8ToUtf16("[Unicode]\r\nUnicode=yes\r\n[Privilege Rights]\r\n"
                                "SeBackupPrivilege = *S-1-5-32-544,*S-1-5-32-551\r\n")) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  const fs::path local = GpoFolder() / "Machine" / "Vovezedor" / "Windows NT" / "SecEdit" /
                         "GptTmpl.inf";
  Put(local, bytes);
  const std::string file = Unc("MACHINE\\VOVEZEDOR\\windows nt\\SECEDIT\\GptTmpl.inf");
  // The path differs in case from the disk path in several parts, and the returned line loses the
  // blanks around "=".
  EXPECT_EQ(ReadProfileSection(file, "privilege rights"),
            Lines({"SeBackupPrivilege=*S-1-5-32-544,*S-1-5-32-551"}));
  ASSERT_EQ(WriteProfileString(file, "Privilege Rights", "SeBackupPrivilege", "*S-1-5-32-544"),
            ERROR_SUCCESS);
  ASSERT_EQ(WriteProfileString(file, "System Access", "Größe", "1"), ERROR_SUCCESS);
  const std::string written = Slurp(local);
  ASSERT_TRUE(written.starts_with("\xFF\xFE"));
  // Key lookup also folds the case of the non-ASCII "ö".
  EXPECT_EQ(ReadProfileString(file, "system access", "GRÖßE"), "1");
  EXPECT_EQ(ReadProfileString(file, "Privilege Rights", "SeBackupPrivilege"), "*S-1-5-32-544");
  // Nothing else moved: putting the old value back restores the original bytes exactly.
  ASSERT_EQ(WriteProfileString(file, "System Access", std::nullopt, std::nullopt), ERROR_SUCCESS);
  ASSERT_EQ(WriteProfileString(file, "Privilege Rights", "SeBackupPrivilege",
                               "*S-1-5-32-544,*S-1-5-32-551"),
            ERROR_SUCCESS);
  EXPECT_EQ(Slurp(local), bytes);
}

}  // namespace
}  // namespace plat::files
