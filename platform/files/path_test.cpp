/*
 * Exercises path resolution through a share fixture. Share paths in either separator style and any
 * case must land in the fixture's canonical sysvol folder. Other cases check the exists flags, the
 * error each malformed path gives, and that symbolic links cannot lead out of a share while local
 * paths follow them. The text helpers IsSharePath and SplitLastComponent are covered too. Unc
 * builds a share path below the fixture's GPO folder.
 */
#include "platform/files/path.h"

#include <gtest/gtest.h>

#include "platform/base/status.h"
#include "platform/files/find_files.h"
#include "platform/files/share_fixture.h"
#include "tests/support/temp_dir.h"

namespace plat::files {
namespace {

namespace fs = std::filesystem;

class PathTest : public testing::ShareFixture {
 protected:
  // Resolves into a scratch LocalPath when only the error matters.
  std::uint32_t Resolve(const std::string& path, LocalPath* out = nullptr) {
    LocalPath local;
    std::uint32_t err = ResolvePath(path, out ? out : &local);
    return err;
  }
};

TEST_F(PathTest, MapsSharesAndMatchesCase) {
  // The paths differ in separators, case, host spelling, "." and ".." and trailing separators, yet
  // must map to the same folder; the last names the share root itself.
  struct Case {
    std::string path;
    std::string expected;  // relative to the sysvol folder
  } cases[] = {
      {"\\\\corp.example\\sysvol\\corp.example\\Policies", "corp.example/Policies"},
      {"//CORP.EXAMPLE/SysVol/corp.example/policies/", "corp.example/Policies"},
      {"\\\\dc1.corp.example\\sysvol\\corp.example/Policies", "corp.example/Policies"},
      {Unc("MACHINE\\Registry.pol"), "corp.example/Policies/" + std::string(kGpo) +
                                         "/Machine/Registry.pol"},
      {Unc("machine\\New Folder\\x"), "corp.example/Policies/" + std::string(kGpo) +
                                          "/Machine/New Folder/x"},
      {"\\\\corp.example\\sysvol\\corp.example\\.\\x\\..\\Policies\\\\", "corp.example/Policies"},
      {"\\\\corp.example\\sysvol", ""},
  };
  // Canonical, because ResolvePath reports the share folder in canonical form and sysvol_ may not
  // be.
  const fs::path root = fs::canonical(sysvol_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LocalPath local;
    ASSERT_EQ(Resolve(c.path, &local), ERROR_SUCCESS);
    EXPECT_EQ(local.path, c.expected.empty() ? root : root / c.expected);
    EXPECT_EQ(local.share_root, root);
  }
}

TEST_F(PathTest, ReportsWhatExists) {
  LocalPath p;
  ASSERT_EQ(Resolve(Unc("Machine"), &p), ERROR_SUCCESS);
  EXPECT_TRUE(p.exists);
  // new.ini is missing but Machine exists, so only its folder does; given_name keeps the name as
  // written.
  ASSERT_EQ(Resolve(Unc("Machine\\new.ini"), &p), ERROR_SUCCESS);
  EXPECT_FALSE(p.exists);
  EXPECT_TRUE(p.parent_exists);
  EXPECT_EQ(p.given_name, "new.ini");
  // Nope is missing, so the folder of new.ini is missing too.
  ASSERT_EQ(Resolve(Unc("Nope\\new.ini"), &p), ERROR_SUCCESS);
  EXPECT_FALSE(p.parent_exists);
  // GPT.INI is a file, reached here in lower case; a name below it has no folder.
  Put(GpoFolder() / "GPT.INI", "");
  ASSERT_EQ(Resolve(Unc("gpt.ini\\below"), &p), ERROR_SUCCESS);  // a file is no folder
  EXPECT_FALSE(p.parent_exists);
  ASSERT_EQ(Resolve("\\\\corp.example\\sysvol", &p), ERROR_SUCCESS);
  EXPECT_TRUE(p.is_share_root);
}

TEST_F(PathTest, RefusesBadPaths) {
  // The table adds a share whose folder does not exist, to get ERROR_BAD_NET_NAME from resolving
  // it.
  WriteConfig(
      "[Shares]\r\n\\\\corp.example\\sysvol = sysvol\r\n\\\\corp.example\\gone = no-such-folder\r\n");
  // An unknown host gives ERROR_BAD_NETPATH, an unknown share or a host alone ERROR_BAD_NET_NAME,
  // and "\\" with no host ERROR_BAD_NETPATH.
  struct Case {
    std::string path;
    std::uint32_t error;
  } cases[] = {
      {"", ERROR_PATH_NOT_FOUND},
      {"\\\\other.example\\sysvol\\x", ERROR_BAD_NETPATH},
      {"\\\\corp.example\\netlogon\\x", ERROR_BAD_NET_NAME},
      {"\\\\corp.example", ERROR_BAD_NET_NAME},
      {"\\\\", ERROR_BAD_NETPATH},
      {"\\\\corp.example\\gone\\x", ERROR_BAD_NET_NAME},
      {"\\\\corp.example\\sysvol\\..", ERROR_ACCESS_DENIED},
      {"\\\\corp.example\\sysvol\\a\\..\\..\\etc\\passwd", ERROR_ACCESS_DENIED},
      {"//corp.example/sysvol/corp.example/../../x", ERROR_ACCESS_DENIED},
      {"\\\\corp.example\\sysvol\\bad*name", ERROR_INVALID_NAME},
      {"\\\\corp.example\\sysvol\\a?b", ERROR_INVALID_NAME},
      {"\\\\corp.example\\sysvol\\line\nbreak", ERROR_INVALID_NAME},
      {"\\\\corp.example\\sysvol\\nul" + std::string(1, '\0') + "x", ERROR_INVALID_NAME},
      {"C:\\Windows", ERROR_INVALID_DRIVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Resolve(c.path), c.error);
  }
}

TEST_F(PathTest, SymbolicLinksMayNotLeaveTheShare) {
  nimba::test::TempDir outside;
  fs::create_directories(outside.path() / "secret");
  // out leads outside the share, in stays inside, dangling has no target, and up climbs above the
  // share through a relative target.
  fs::create_directory_symlink(outside.path(), GpoFolder() / "out");
  fs::create_directory_symlink(GpoFolder() / "Machine", GpoFolder() / "in");
  fs::create_symlink(sysvol_ / "missing-target", GpoFolder() / "dangling");
  fs::create_directory_symlink("../../../../..", GpoFolder() / "up");

  // A link is refused as soon as the walk reaches it, also under other case and as a middle
  // component.
  EXPECT_EQ(Resolve(Unc("out")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Resolve(Unc("OUT\\secret\\x.txt")), ERROR_ACCESS_DENIED);
  // A dangling link cannot be resolved and counts as leaving.
  EXPECT_EQ(Resolve(Unc("dangling")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Resolve(Unc("up\\etc")), ERROR_ACCESS_DENIED);
  LocalPath p;
  ASSERT_EQ(Resolve(Unc("in\\x.txt"), &p), ERROR_SUCCESS);
  EXPECT_TRUE(p.parent_exists);
  // The listing shows only what can be used through the share.
  std::vector<FileInfo> entries;
  // Of the four links only in is listed, next to the real Machine folder.
  ASSERT_EQ(FindFiles(Unc("*"), &entries), ERROR_SUCCESS);
  std::vector<std::string> names;
  for (const FileInfo& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, std::vector<std::string>({"in", "Machine"}));

  // Local paths have no share to stay in: links are followed.
  fs::create_directory_symlink(outside.path(), home_.path() / "local-link");
  ASSERT_EQ(Resolve((home_.path() / "local-link" / "secret").string(), &p), ERROR_SUCCESS);
  EXPECT_TRUE(p.exists);
}

TEST_F(PathTest, LocalPathsTakeEitherSeparator) {
  Put(home_.path() / "Dir" / "File.txt", "x");
  std::string with_backslashes = home_.path().string();
  for (char& c : with_backslashes)
    if (c == '/') c = '\\';
  LocalPath p;
  // The home path with backslashes and the names in other case still find Dir/File.txt.
  ASSERT_EQ(Resolve(with_backslashes + "\\dir\\FILE.TXT", &p), ERROR_SUCCESS);
  EXPECT_EQ(p.path, home_.path() / "Dir" / "File.txt");
  // The leading "/.." is clamped at the root, and "x/.." is removed even though x does not exist,
  // because "." and ".." are applied to the text first.
  ASSERT_EQ(Resolve("/../" + home_.path().string() + "/Dir/x/../File.txt", &p), ERROR_SUCCESS);
  EXPECT_EQ(p.path, home_.path() / "Dir" / "File.txt");
}

TEST(IsSharePath, OnlyHostAndShareForms) {
  // "\\h" counts: a host after the two separators is enough.
  for (const char* yes : {"\\\\corp.example\\sysvol", "//host/share/x", "\\\\h"})
    EXPECT_TRUE(IsSharePath(yes)) << yes;
  for (const char* no : {"", "\\\\", "\\\\\\x", "/tmp/x", "\\x", "relative\\x", "C:\\x"})
    EXPECT_FALSE(IsSharePath(no)) << no;
}

TEST(SplitLastComponent, KeepsRootsAndPrefixes) {
  struct Case {
    std::string path, folder, name;
  } cases[] = {
      {"\\\\h\\s\\dir\\*.ini", "\\\\h\\s\\dir", "*.ini"},
      {"\\\\h\\s\\dir\\", "\\\\h\\s", "dir"},
      {"\\x", "\\", "x"},
      {"/a//b", "/a", "b"},
      {"*.*", "", "*.*"},
  };
  for (const Case& c : cases) {
    std::string_view folder, name;
    SplitLastComponent(c.path, &folder, &name);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

}  // namespace
}  // namespace plat::files
