/*
 * Exercises the file operations and the listing call through path strings that the fixture makes
 * for a share folder. The expectations fix the header's rules in concrete cases: names match
 * whatever their case, a read-only file refuses every change, and a missing file is told apart
 * from a missing folder. They also check that each error is also left as the thread's last error
 * and that listings come back in case-insensitive name order. Each test builds its files directly
 * on disk, then checks results through both the platform calls and std::filesystem.
 */
#include "platform/files/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/status.h"
#include "platform/files/find_files.h"
#include "platform/files/share_fixture.h"

namespace plat::files {
namespace {

namespace fs = std::filesystem;

using FileOpsTest = testing::ShareFixture;

TEST_F(FileOpsTest, ReadOnlyFilesCannotBeChangedOrDeleted) {
  Put(GpoFolder() / "GPT.INI", "old");
  const std::string file = Unc("gpt.ini");
  // The lower-case name reaches GPT.INI on disk, so lookups ignore case.
  ASSERT_EQ(SetFileAttributes(file, FILE_ATTRIBUTE_READONLY), ERROR_SUCCESS);
  std::uint32_t attributes = 0;
  ASSERT_EQ(GetFileAttributes(file, &attributes), ERROR_SUCCESS);
  // Exactly READONLY, not READONLY|NORMAL: NORMAL is reported only when neither READONLY nor
  // DIRECTORY applies.
  EXPECT_EQ(attributes, FILE_ATTRIBUTE_READONLY);

  Put(GpoFolder() / "other", "new");
  EXPECT_EQ(DeleteFile(file), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(WriteFile(file, "new"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(CopyFile(Unc("other"), file, false), ERROR_ACCESS_DENIED);
  // Even with replace_existing, a rename over a read-only file is refused, although the file
  // system itself would allow it.
  EXPECT_EQ(MoveFile(Unc("other"), file, true), ERROR_ACCESS_DENIED);
  // None of the four refused calls may have touched the content.
  EXPECT_EQ(Slurp(GpoFolder() / "GPT.INI"), "old");

  ASSERT_EQ(SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL), ERROR_SUCCESS);
  ASSERT_EQ(GetFileAttributes(file, &attributes), ERROR_SUCCESS);
  EXPECT_EQ(attributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(DeleteFile(file), ERROR_SUCCESS);
  EXPECT_FALSE(FileExists(file));
}

TEST_F(FileOpsTest, CopyWithAndWithoutOverwrite) {
  struct Case {
    const char* name;
    bool target_exists;
    bool fail_if_exists;
    std::uint32_t error;
    std::string content;
  } cases[] = {
      {"new target", false, true, ERROR_SUCCESS, "source"},
      {"kept target", true, true, ERROR_FILE_EXISTS, "target"},
      {"replaced target", true, false, ERROR_SUCCESS, "source"},
  };
  Put(GpoFolder() / "src.txt", "source");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a target; fs::remove simply returns false when the file is already
    // gone.
    fs::remove(GpoFolder() / "Machine" / "dst.txt");
    if (c.target_exists) Put(GpoFolder() / "Machine" / "dst.txt", "target");
    // Upper-case names find src.txt and Machine, while the new target takes the case given,
    // dst.txt, as the next check reads it.
    EXPECT_EQ(CopyFile(Unc("SRC.TXT"), Unc("MACHINE\\dst.txt"), c.fail_if_exists), c.error);
    EXPECT_EQ(Slurp(GpoFolder() / "Machine" / "dst.txt"), c.content);
  }
  EXPECT_EQ(CopyFile(Unc("missing"), Unc("x"), false), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CopyFile(Unc("src.txt"), Unc("no\\x"), false), ERROR_PATH_NOT_FOUND);
  // A folder can be neither the source nor the target of a copy.
  EXPECT_EQ(CopyFile(Unc("Machine"), Unc("x"), false), ERROR_ACCESS_DENIED);
  EXPECT_EQ(CopyFile(Unc("src.txt"), Unc("Machine"), false), ERROR_ACCESS_DENIED);
}

TEST_F(FileOpsTest, CopyKeepsReadOnlyAttributeAndWriteTime) {
  Put(GpoFolder() / "src.txt", "source");
  ASSERT_EQ(SetFileAttributes(Unc("src.txt"), FILE_ATTRIBUTE_READONLY), ERROR_SUCCESS);
  // A fixed time far from now, so a copy that took the current time would fail the last check.
  const auto old_time = fs::file_time_type(std::chrono::seconds(1000000000));
  fs::last_write_time(GpoFolder() / "src.txt", old_time);
  ASSERT_EQ(CopyFile(Unc("src.txt"), Unc("copy.txt"), true), ERROR_SUCCESS);
  FileInfo info;
  ASSERT_EQ(GetFileInfo(Unc("copy.txt"), &info), ERROR_SUCCESS);
  EXPECT_EQ(info.attributes, FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(info.size, 6u);
  EXPECT_EQ(fs::last_write_time(GpoFolder() / "copy.txt"), old_time);
}

TEST_F(FileOpsTest, MoveRenamesAndRespectsExistingTargets) {
  Put(GpoFolder() / "a.txt", "a");
  Put(GpoFolder() / "b.txt", "b");
  EXPECT_EQ(MoveFile(Unc("a.txt"), Unc("b.txt")), ERROR_ALREADY_EXISTS);
  // A folder target is taken like any existing name without replace_existing; with it, replacing
  // is for files only, so access is denied.
  EXPECT_EQ(MoveFile(Unc("a.txt"), Unc("Machine")), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(MoveFile(Unc("a.txt"), Unc("Machine"), true), ERROR_ACCESS_DENIED);
  // A.TXT finds a.txt, and b.txt is replaced by it.
  EXPECT_EQ(MoveFile(Unc("A.TXT"), Unc("b.txt"), true), ERROR_SUCCESS);
  EXPECT_EQ(Slurp(GpoFolder() / "b.txt"), "a");
  EXPECT_FALSE(fs::exists(GpoFolder() / "a.txt"));
  // A change of case renames the entry itself.
  EXPECT_EQ(MoveFile(Unc("b.txt"), Unc("B.TXT")), ERROR_SUCCESS);
  EXPECT_TRUE(fs::exists(GpoFolder() / "B.TXT"));
  EXPECT_FALSE(fs::exists(GpoFolder() / "b.txt"));
  EXPECT_EQ(MoveFile(Unc("Machine"), Unc("Machine2")), ERROR_SUCCESS);
  EXPECT_TRUE(fs::is_directory(GpoFolder() / "Machine2"));
  // The share's root cannot be renamed.
  EXPECT_EQ(MoveFile("\\\\corp.example\\sysvol", Unc("x")), ERROR_ACCESS_DENIED);
}

TEST_F(FileOpsTest, FoldersAreCreatedAndRemovedOneLevelAtATime) {
  EXPECT_EQ(CreateFolder(Unc("User")), ERROR_SUCCESS);
  EXPECT_TRUE(fs::is_directory(GpoFolder() / "User"));
  EXPECT_EQ(CreateFolder(Unc("USER")), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(CreateFolder(Unc("Adm\\Sub")), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(FolderExists(Unc("user")));

  Put(GpoFolder() / "User" / "f.txt", "x");
  EXPECT_EQ(RemoveFolder(Unc("User")), ERROR_DIR_NOT_EMPTY);
  // A file given to RemoveFolder gives ERROR_DIRECTORY, while a folder given to DeleteFile gives
  // access denied.
  EXPECT_EQ(RemoveFolder(Unc("User\\f.txt")), ERROR_DIRECTORY);
  EXPECT_EQ(DeleteFile(Unc("User")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DeleteFile(Unc("User\\F.TXT")), ERROR_SUCCESS);
  EXPECT_EQ(RemoveFolder(Unc("user")), ERROR_SUCCESS);
  // Once the folder is gone, the error is FILE_NOT_FOUND, since its parent still exists.
  EXPECT_EQ(RemoveFolder(Unc("user")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RemoveFolder("\\\\corp.example\\sysvol"), ERROR_ACCESS_DENIED);
}

TEST_F(FileOpsTest, MissingFileAndMissingFolderAreDistinguished) {
  std::string bytes;
  EXPECT_EQ(ReadFile(Unc("none.txt"), &bytes), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadFile(Unc("none\\x.txt"), &bytes), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DeleteFile(Unc("none.txt")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DeleteFile(Unc("none\\x.txt")), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(WriteFile(Unc("none\\x.txt"), "x"), ERROR_PATH_NOT_FOUND);
  std::uint32_t attributes = 0;
  EXPECT_EQ(GetFileAttributes(Unc("none.txt"), &attributes), ERROR_FILE_NOT_FOUND);
  // A failed query still writes INVALID_FILE_ATTRIBUTES, not leaving the caller's 0.
  EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileOpsTest, WriteAndReadWholeFiles) {
  // The length is given so that the embedded NUL is kept; the literal alone would stop at it,
  // leaving "a".
  ASSERT_EQ(WriteFile(Unc("Machine\\New.bin"), std::string("a\0b", 3)), ERROR_SUCCESS);
  std::string bytes;
  ASSERT_EQ(ReadFile(Unc("machine\\new.bin"), &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  EXPECT_TRUE(fs::exists(GpoFolder() / "Machine" / "New.bin"));  // created with the case given
  // Another case of an existing name replaces New.bin rather than making NEW.BIN beside it.
  ASSERT_EQ(WriteFile(Unc("machine\\NEW.BIN"), "replaced"), ERROR_SUCCESS);
  EXPECT_EQ(Slurp(GpoFolder() / "Machine" / "New.bin"), "replaced");
  EXPECT_EQ(WriteFile(Unc("Machine"), "x"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadFile(Unc("Machine"), &bytes), ERROR_ACCESS_DENIED);
}

TEST_F(FileOpsTest, PermissionErrorsLeaveTheOldFile) {
  // Permission bits do not stop root, so the expected refusals would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  Put(GpoFolder() / "Machine" / "keep.txt", "old");
  // Without the owner's write bit on Machine, nothing can be created or replaced in it.
  fs::permissions(GpoFolder() / "Machine", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(WriteFile(Unc("Machine\\keep.txt"), "new"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(CreateFolder(Unc("Machine\\x")), ERROR_ACCESS_DENIED);
  // The EXPECTs above do not abort the test, so the write bit is always given back before the
  // content check.
  fs::permissions(GpoFolder() / "Machine", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Slurp(GpoFolder() / "Machine" / "keep.txt"), "old");
}

class FindFilesTest : public testing::ShareFixture {
 protected:
  FindFilesTest() {
    Put(GpoFolder() / "GPT.INI", "12345");
    Put(GpoFolder() / "gpt.ini.bak", "");
    Put(GpoFolder() / "README", "");
    fs::create_directories(GpoFolder() / "User");
  }
  // Returns just the names, in the order FindFiles gave them, and checks the error code alongside.
  std::vector<std::string> Names(const std::string& pattern, std::uint32_t expected_error = 0) {
    std::vector<FileInfo> entries;
    EXPECT_EQ(FindFiles(pattern, &entries), expected_error) << pattern;
    std::vector<std::string> names;
    for (const FileInfo& e : entries) names.push_back(e.name);
    return names;
  }
};

TEST_F(FindFilesTest, MatchesWildcardsWithoutDotEntries) {
  using Names_ = std::vector<std::string>;
  // Case-insensitive order: GPT.INI, gpt.ini.bak, Machine, README, User; a plain byte order would
  // put gpt.ini.bak last.
  const Names_ all = {"GPT.INI", "gpt.ini.bak", "Machine", "README", "User"};
  EXPECT_EQ(Names(Unc("*")), all);
  // "*.*" also matches names without a dot, such as README and User.
  EXPECT_EQ(Names(Unc("*.*")), all);
  EXPECT_EQ(Names(Unc("*.ini")), Names_({"GPT.INI"}));
  EXPECT_EQ(Names(Unc("gpt.*")), Names_({"GPT.INI", "gpt.ini.bak"}));
  // A trailing ".*" also matches a name with no extension.
  EXPECT_EQ(Names(Unc("README.*")), Names_({"README"}));
  EXPECT_EQ(Names(Unc("?ser")), Names_({"User"}));
  // An empty folder lists nothing, not even "." or "..", and succeeds.
  EXPECT_EQ(Names(Unc("MACHINE\\*")), Names_{});
  EXPECT_EQ(Names(Unc("nothing\\*"), ERROR_PATH_NOT_FOUND), Names_{});
  // A file used as a folder in the pattern counts as a missing path.
  EXPECT_EQ(Names(Unc("GPT.INI\\*"), ERROR_PATH_NOT_FOUND), Names_{});
}

TEST_F(FindFilesTest, ReportsAttributesSizesAndTimes) {
  ASSERT_EQ(SetFileAttributes(Unc("README"), FILE_ATTRIBUTE_READONLY), ERROR_SUCCESS);
  std::vector<FileInfo> entries;
  ASSERT_EQ(FindFiles(Unc("*"), &entries), ERROR_SUCCESS);
  ASSERT_EQ(entries.size(), 5u);
  // Entry 0 is GPT.INI with the five bytes "12345"; entry 2 is Machine and entry 3 is README.
  EXPECT_EQ(entries[0].attributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(entries[0].size, 5u);
  EXPECT_EQ(entries[2].attributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(entries[3].attributes, FILE_ATTRIBUTE_READONLY);
  const auto now = std::chrono::system_clock::now();
  EXPECT_LT(now - entries[0].last_write_time, std::chrono::minutes(5));
  // Creation may not follow the last write by more than a second; where no creation time is kept
  // the two are equal.
  EXPECT_LE(entries[0].creation_time, entries[0].last_write_time + std::chrono::seconds(1));
}

}  // namespace
}  // namespace plat::files
