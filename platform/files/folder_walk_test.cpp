/*
 * Tests the folder walk and FindFiles on a share fixture in which a second GPO folder, B, sits
 * beside A. Each case plants symbolic links or odd names in A that lead to B or above it, then
 * runs a listing, delete, check or copy. Every case then checks that B's two files still hold what
 * the constructor wrote. Table cases reset A with remove_all first, so no case sees another's
 * links.
 */
#include "platform/files/folder_walk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/status.h"
#include "platform/files/find_files.h"
#include "platform/files/share_fixture.h"

namespace plat::files {
namespace {

namespace fs = std::filesystem;

// The fixture's GPO folder A and, beside it in the same share, another GPO's folder B that
// no walk of A may touch.
class FolderWalkTest : public testing::ShareFixture {
 protected:
  static constexpr const char* kOther = "{6AC1786C-016F-11D2-945F-00C04FB984F9}";

  FolderWalkTest() {
    Put(Other("Machine/registry.pol"), "B's settings");
    Put(Other("GPT.INI"), "B");
  }
  // Path of `rest` inside B, the sibling of A's folder.
  fs::path Other(const std::string& rest) const { return GpoFolder().parent_path() / kOther / rest; }
  fs::path Local(const std::string& rest) const { return GpoFolder() / rest; }
  void ExpectOtherIntact() const {
    EXPECT_EQ(Slurp(Other("Machine/registry.pol")), "B's settings");
    EXPECT_EQ(Slurp(Other("GPT.INI")), "B");
  }
};

TEST_F(FolderWalkTest, ListingsShowALinkAsItselfNeverAsAFolder) {
  fs::create_directory_symlink("../" + std::string(kOther) + "/Machine", Local("Linked"));
  std::vector<FileInfo> entries;
  // A pattern without wildcards lists just the entry of that name.
  ASSERT_EQ(FindFiles(Unc("Linked"), &entries), ERROR_SUCCESS);
  ASSERT_EQ(entries.size(), 1u);
  // Exact equality: the link carries no FILE_ATTRIBUTE_DIRECTORY bit, though it points at a
  // folder.
  EXPECT_EQ(entries[0].attributes, FILE_ATTRIBUTE_REPARSE_POINT);
  FileInfo info;
  // Looked up in lower case, the entry still resolves, and GetEntryInfo describes the link, not
  // its target.
  ASSERT_EQ(GetEntryInfo(Unc("linked"), &info), ERROR_SUCCESS);
  EXPECT_EQ(info.attributes, FILE_ATTRIBUTE_REPARSE_POINT);
  // The path itself still leads where the link does.
  ASSERT_EQ(GetFileInfo(Unc("Linked"), &info), ERROR_SUCCESS);
  EXPECT_EQ(info.attributes, FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(FolderWalkTest, DeletingRemovesLinksButNeverWhatTheyPointTo) {
  struct Case {
    const char* name;
    DeleteTreeOptions options;
  } cases[] = {
      {"the folder tree's delete", {.remove_self = true, .check_first = false}},
      {"a GPO's delete", {.remove_self = true, .check_first = true}},
      {"emptying the folder", {.remove_self = false, .check_first = false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(GpoFolder());
    Put(Local("GPT.INI"), "A");
    fs::create_directories(Local("User"));
    // Another GPO's folder in place of A's own, the share's domain folder, a file of B.
    fs::create_directory_symlink("../" + std::string(kOther) + "/Machine", Local("Machine"));
    fs::create_directory_symlink("../..", Local("User/up"));
    fs::create_symlink("../../" + std::string(kOther) + "/GPT.INI", Local("User/gpt-of-b"));

    std::string failed;
    // Succeeds under all three options; with check_first the links pass, as the check fails only
    // read-only files and bad names.
    EXPECT_EQ(DeleteFolderTree(Unc(""), c.options, &failed), ERROR_SUCCESS) << failed;
    // A's folder remains exactly when remove_self is false.
    EXPECT_EQ(fs::exists(GpoFolder()), !c.options.remove_self);
    if (!c.options.remove_self) {
      EXPECT_TRUE(fs::is_empty(GpoFolder()));
    }
    ExpectOtherIntact();
  }
}

TEST_F(FolderWalkTest, ANameThatSpellsAnotherPathStopsTheWalkAtIt) {
  // One entry of A's folder whose name, read as a path, leads to B.
  const std::string name = "..\\" + std::string(kOther);
  Put(Local("Adm/" + name + "/Machine/registry.pol"), "planted");
  Put(Local("Adm/a.adm"), "a");
  // The failing path is joined with a backslash, as the walk reports platform paths.
  const std::string expected_path = Unc("Adm\\" + name);

  std::string failed;
  EXPECT_EQ(CheckFolderTreeDeletable(Unc(""), &failed), ERROR_INVALID_NAME);
  EXPECT_EQ(failed, expected_path);
  EXPECT_EQ(DeleteFolderTree(Unc(""), {.remove_self = true, .check_first = true}, &failed),
            ERROR_INVALID_NAME);
  EXPECT_EQ(failed, expected_path);
  // The error is also left as the thread's last error.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  EXPECT_EQ(Slurp(Local("Adm/a.adm")), "a");  // checked first: nothing went

  // Without check_first the delete still stops at the same entry with the same error.
  EXPECT_EQ(DeleteFolderTree(Unc(""), {.remove_self = true, .check_first = false}, &failed),
            ERROR_INVALID_NAME);
  EXPECT_EQ(failed, expected_path);
  // The copy fails in the walk's own name check, so the failing path is the source entry, not a
  // target path.
  EXPECT_EQ(CopyFolderTree(Unc("Adm"), Unc("Copy"), &failed), ERROR_INVALID_NAME);
  EXPECT_EQ(failed, expected_path);
  ExpectOtherIntact();
}

TEST_F(FolderWalkTest, CopyingNeverReadsOrWritesThroughALink) {
  struct Case {
    const char* name;
    const char* link;    // below A
    const char* target;  // where it points, relative to the link
    const char* source;  // the folder copied, below A
    const char* copy_to;
    // This is the source entry for links on the source side and the target path for links on the
    // target side.
    const char* failed;  // below A
  } cases[] = {
      {"a linked folder in the source", "Src/Machine", "../../{6AC1786C-016F-11D2-945F-00C04FB984F9}/Machine",
       "Src", "Dst", "Src\\Machine"},
      {"a linked file in the source", "Src/registry.pol",
       "../../{6AC1786C-016F-11D2-945F-00C04FB984F9}/Machine/registry.pol", "Src", "Dst",
       "Src\\registry.pol"},
      {"a source that is a link", "Src", "../{6AC1786C-016F-11D2-945F-00C04FB984F9}", "Src", "Dst",
       "Src"},
      {"a linked folder in the target", "Dst/Machine",
       "../../{6AC1786C-016F-11D2-945F-00C04FB984F9}/Machine", "Real", "Dst", "Dst\\Machine"},
      {"a linked file in the target", "Dst/GPT.INI",
       "../../{6AC1786C-016F-11D2-945F-00C04FB984F9}/GPT.INI", "Real", "Dst", "Dst\\GPT.INI"},
      {"a target that is a link", "Dst", "../{6AC1786C-016F-11D2-945F-00C04FB984F9}", "Real", "Dst",
       "Dst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(GpoFolder());
    Put(Local("Real/GPT.INI"), "A");
    Put(Local("Real/Machine/registry.pol"), "A's settings");
    // Creates the link's parent, which for a link named Src or Dst is A itself.
    fs::create_directories(Local(c.link).parent_path());
    fs::create_symlink(c.target, Local(c.link));

    std::string failed;
    EXPECT_EQ(CopyFolderTree(Unc(c.source), Unc(c.copy_to), &failed), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(failed, Unc(c.failed));
    ExpectOtherIntact();
    // Nor did B's settings come into the copy.
    if (fs::is_directory(fs::symlink_status(Local("Dst")))) {
      for (const auto& entry : fs::recursive_directory_iterator(Local("Dst"))) {
        if (entry.is_regular_file() && !entry.is_symlink())
          EXPECT_NE(Slurp(entry.path()), "B's settings") << entry.path();
      }
    }
  }
}

TEST_F(FolderWalkTest, CopiesDropSetUserAndGroupIdBits) {
  Put(Local("Src/Scripts/tool"), "#!/bin/sh\n");
  fs::permissions(Local("Src/Scripts/tool"),
                  fs::perms::set_uid | fs::perms::set_gid | fs::perms::owner_all |
                      fs::perms::group_read | fs::perms::group_exec | fs::perms::others_exec);
  ASSERT_EQ(CopyFolderTree(Unc("Src"), Unc("Dst")), ERROR_SUCCESS);
  // The other permission bits are kept exactly; only the two id bits are gone.
  EXPECT_EQ(fs::status(Local("Dst/Scripts/tool")).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                fs::perms::others_exec);
}

}  // namespace
}  // namespace plat::files
