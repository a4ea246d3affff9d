/*
 * Tests the folder operations on a share fixture. Each test lays out files on the local disk with
 * Local and Put, calls the operation through UNC paths built by Unc, and then inspects the disk
 * with std::filesystem and Slurp. The cases cover deleting with and without the folder itself,
 * stopping at read-only files, links, creating nested paths, copying with overwrite, refusing
 * self-copies and loops, and folder identity across host names and letter case.
 */
#include "directory/folder_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/status.h"
#include "platform/files/file_ops.h"
#include "platform/files/share_fixture.h"

namespace {

namespace fs = std::filesystem;

// Trees below the GPO folder of the share fixture, reached through \\corp.example\sysvol.
class FolderTreeTest : public plat::files::testing::ShareFixture {
 protected:
  // The local-disk counterpart of Unc(rest), for the same place below the fixture's GPO folder.
  fs::path Local(const std::string& rest) const { return GpoFolder() / rest; }
  void MakeReadOnly(const std::string& rest) {
    // The flag is set through the share path, the same way the operations under test reach the
    // file.
    ASSERT_EQ(plat::files::SetFileAttributes(Unc(rest), FILE_ATTRIBUTE_READONLY), ERROR_SUCCESS);
  }
};

TEST_F(FolderTreeTest, DeleteTreeRemovesEverythingBelowAndOptionallyTheFolder) {
  // The tree is rebuilt on each pass; after the pass without remove_self, the empty User folder is
  // simply filled again.
  for (bool remove_self : {false, true}) {
    Put(Local("User/a.txt"), "a");
    Put(Local("User/Scripts/Logon/run.cmd"), "x");
    fs::create_directories(Local("User/Empty"));
    // Any letter case and either separator reach the folder.
    EXPECT_TRUE(DeleteTree(Unc("USER").replace(0, 2, "//"), remove_self));
    EXPECT_EQ(fs::exists(Local("User")), !remove_self);
    if (!remove_self) {
      EXPECT_TRUE(fs::is_empty(Local("User")));
    }
  }
  // Both a missing folder and a path below a missing folder count as success.
  EXPECT_TRUE(DeleteTree(Unc("Missing"), true));
  EXPECT_TRUE(DeleteTree(Unc("Missing\\Deeper"), false));
}

TEST_F(FolderTreeTest, DeleteTreeStopsAtAReadOnlyFileAndKeepsTheRest) {
  Put(Local("User/a.txt"), "a");
  Put(Local("User/b.txt"), "b");
  Put(Local("User/c.txt"), "c");
  MakeReadOnly("User\\b.txt");
  EXPECT_FALSE(DeleteTree(Unc("User"), true));
  EXPECT_EQ(plat::GetLastError(), ERROR_ACCESS_DENIED);
  // c.txt, which comes after the read-only b.txt, survives because the walk stops there.
  EXPECT_FALSE(fs::exists(Local("User/a.txt")));  // visited before the read-only one
  EXPECT_EQ(Slurp(Local("User/b.txt")), "b");
  EXPECT_EQ(Slurp(Local("User/c.txt")), "c");
}

TEST_F(FolderTreeTest, DeleteTreeRemovesALinkButNeverWhatItPointsTo) {
  // Links that stay inside the share are listed through it; outside it they are hidden.
  Put(Local("Keep/precious.txt"), "p");
  fs::create_directories(Local("User"));
  fs::create_directory_symlink(Local("Keep"), Local("User/Linked"));
  EXPECT_TRUE(DeleteTree(Unc("User"), true));
  EXPECT_FALSE(fs::exists(Local("User")));
  EXPECT_EQ(Slurp(Local("Keep/precious.txt")), "p");
}

TEST_F(FolderTreeTest, CreatePathCreatesEveryMissingLevel) {
  // Covers a trailing separator, mixed separators, and names holding spaces and "&".
  EXPECT_TRUE(CreatePath(Unc("User\\Documents & Settings/Start Menu\\")));
  EXPECT_TRUE(fs::is_directory(Local("User/Documents & Settings/Start Menu")));
  // An existing path in another letter case is found, not created again.
  EXPECT_TRUE(CreatePath(Unc("user\\documents & settings")));
  // No second folder "user" appears next to "User".
  EXPECT_FALSE(fs::exists(Local("user")));

  Put(Local("Machine/file"), "f");
  // A file named in the middle of the path fails the call, as does a host absent from the share
  // table.
  EXPECT_FALSE(CreatePath(Unc("Machine\\file\\below")));
  EXPECT_FALSE(CreatePath("\\\\unknown.example\\share\\x"));
  EXPECT_FALSE(fs::exists(Local("Machine/file/below")));
}

TEST_F(FolderTreeTest, CopyTreeOverwritesSameNamesAndKeepsOtherFiles) {
  Put(Local("Source/same.txt"), "new");
  Put(Local("Source/Sub/Deeper/deep.txt"), "deep");
  fs::create_directories(Local("Source/EmptySub"));
  Put(Local("Target/same.txt"), "old");
  Put(Local("Target/other.txt"), "other");
  // The target's letter case differs from the folder "Target" on disk.
  EXPECT_TRUE(CopyTree(Unc("Source"), Unc("TARGET")));
  EXPECT_EQ(Slurp(Local("Target/same.txt")), "new");
  EXPECT_EQ(Slurp(Local("Target/other.txt")), "other");
  EXPECT_EQ(Slurp(Local("Target/Sub/Deeper/deep.txt")), "deep");
  EXPECT_TRUE(fs::is_directory(Local("Target/EmptySub")));

  // A new target is created; a missing source has nothing to copy.
  EXPECT_TRUE(CopyTree(Unc("Source\\Sub"), Unc("New\\Level")));
  EXPECT_EQ(Slurp(Local("New/Level/Deeper/deep.txt")), "deep");
  EXPECT_TRUE(CopyTree(Unc("Missing"), Unc("Nowhere")));
  EXPECT_FALSE(fs::exists(Local("Nowhere")));
}

TEST_F(FolderTreeTest, CopyTreeStopsAtAReadOnlyTargetFile) {
  Put(Local("Source/a.txt"), "a2");
  Put(Local("Source/b.txt"), "b2");
  Put(Local("Source/c.txt"), "c2");
  Put(Local("Target/b.txt"), "b1");
  MakeReadOnly("Target\\b.txt");
  EXPECT_FALSE(CopyTree(Unc("Source"), Unc("Target")));
  // a.txt is written, b.txt keeps its old text, and c.txt, which comes after it, is never reached.
  EXPECT_EQ(Slurp(Local("Target/a.txt")), "a2");
  EXPECT_EQ(Slurp(Local("Target/b.txt")), "b1");
  EXPECT_FALSE(fs::exists(Local("Target/c.txt")));
}

TEST_F(FolderTreeTest, CopyTreeRefusesWhatWouldNeverEnd) {
  Put(Local("Source/a.txt"), "a");
  // Into itself or below itself.
  EXPECT_FALSE(CopyTree(Unc("Source"), Unc("source\\Copy")));
  EXPECT_FALSE(CopyTree(Unc("Source"), Unc("Source")));
  EXPECT_FALSE(fs::exists(Local("Source/Copy")));
  // Through a link that leads back up.
  fs::create_directory_symlink(Local("Source"), Local("Source/Loop"));
  // Loop points back at Source; the walk refuses the link rather than following it.
  EXPECT_FALSE(CopyTree(Unc("Source"), Unc("Target")));
  EXPECT_EQ(plat::GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST_F(FolderTreeTest, SameFolderThroughAnotherShareNameOrLetterCase) {
  fs::create_directories(Local("Machine/Sub"));
  std::string other_host = Unc("Machine");
  // Swaps the domain host for the controller's DNS name, giving a second route to the same share.
  other_host.replace(0, std::string("\\\\corp.example").size(), "\\\\DC1.corp.example");
  EXPECT_TRUE(SameFolder(Unc("Machine"), other_host));
  EXPECT_TRUE(SameFolder(Unc("Machine"), Unc("MACHINE\\")));
  // Sub lies within Machine but not the reverse, so the two are not the same folder.
  EXPECT_FALSE(SameFolder(Unc("Machine"), Unc("Machine\\Sub")));
  EXPECT_FALSE(SameFolder(Unc("Machine"), Unc("User")));
}

}  // namespace
