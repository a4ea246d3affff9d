/*
 * Tests the atomic replace against a real temporary directory: the content is swapped while the
 * permission bits and the security attributes of the replaced file survive, no temporary file
 * remains, and a failed replace leaves the old content. It also tests the order in which the state
 * folder is picked from the environment, and that the process exits when no variable gives one.
 */
#include "platform/base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdio>
#include <unistd.h>

#include "platform/base/state.h"
#include "platform/base/status.h"
#include "tests/support/temp_dir.h"

namespace plat {
namespace {

TEST(WriteFileAtomically, ReplacesContentAndKeepsMode) {
  nimba::test::TempDir dir;
  auto file = dir.Write("a.ini", "old");
  ::chmod(file.c_str(), 0600);
  EXPECT_EQ(WriteFileAtomically(file, "new content"), ERROR_SUCCESS);
  EXPECT_EQ(dir.Read("a.ini"), "new content");
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary files are left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The file's own descriptor, and the NT ACL a Samba server keeps on the files of its SYSVOL
// (which only root may write: skipped elsewhere).
TEST(WriteFileAtomically, KeepsTheSecurityAttributesOfTheReplacedFile) {
  // Each attribute gets its own fresh directory, so one name's result cannot leak into the
  // other's.
  for (const char* name : {"user.nimba.sd", "security.NTACL"}) {
    SCOPED_TRACE(name);
    nimba::test::TempDir dir;
    auto file = dir.Write("gpt.ini", "old");
    // Setting security.NTACL needs root, and some file systems refuse extended attributes, so such
    // a name is skipped rather than failed.
    if (::setxattr(file.c_str(), name, "\1\2\3", 3, 0) != 0) {
      std::printf("skipped %s: cannot be set here\n", name);
      continue;
    }
    ASSERT_EQ(WriteFileAtomically(file, "new"), ERROR_SUCCESS);
    char value[8];
    ASSERT_EQ(::getxattr(file.c_str(), name, value, sizeof value), 3);
    EXPECT_EQ(std::string(value, 3), "\1\2\3");
  }
}

TEST(WriteFileAtomically, FailureLeavesOldFile) {
  nimba::test::TempDir dir;
  // The parent folder does not exist, so creating the temporary file fails before anything is
  // written.
  EXPECT_EQ(WriteFileAtomically(dir / "missing" / "x", "data"), ERROR_FILE_NOT_FOUND);
  auto file = dir.Write("keep.ini", "old");
  // Without write permission on the folder, no temporary file can be created beside keep.ini.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  if (::geteuid() != 0) {  // root writes anywhere
    EXPECT_EQ(WriteFileAtomically(file, "new"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(dir.Read("keep.ini"), "old");
  }
  // Write permission is given back so that the folder's entries can be removed when the test ends.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

TEST(StateFolder, FollowsEnvironment) {
  nimba::test::ScopedEnv home("NIMBA_HOME", "/srv/nimba-state");
  EXPECT_EQ(StateFolder(), "/srv/nimba-state");
  // An empty value counts as unset, so each empty override hands the choice to the next variable.
  nimba::test::ScopedEnv none("NIMBA_HOME", "");
  nimba::test::ScopedEnv xdg("XDG_DATA_HOME", "/home/u/.data");
  EXPECT_EQ(StateFolder(), "/home/u/.data/nimba");
  nimba::test::ScopedEnv no_xdg("XDG_DATA_HOME", "");
  nimba::test::ScopedEnv user("HOME", "/home/u");
  EXPECT_EQ(StateFolder(), "/home/u/.local/share/nimba");
}

// Never a folder under /tmp that another user could have made first.
TEST(StateFolder, WithoutAnyOfItsVariablesTheProcessRefusesToGoOn) {
  nimba::test::ScopedEnv home("NIMBA_HOME", "");
  nimba::test::ScopedEnv xdg("XDG_DATA_HOME", "");
  nimba::test::ScopedEnv user("HOME", "");
  EXPECT_EQ(FindStateFolder(), std::nullopt);
  EXPECT_EXIT(StateFolder(), ::testing::ExitedWithCode(1), "set NIMBA_HOME");
}

}  // namespace
}  // namespace plat
