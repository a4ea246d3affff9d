/*
 * Checks the special folders against the state folder set up by nimba::test::ScopedNimbaHome,
 * whose path() the expected paths are built from, and checks the module lookup against both the
 * running test program and the files library. Both folders must exist after the call, and the
 * temporary one must be private to its owner.
 */
#include "platform/files/special_folders.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/base/status.h"
#include "tests/support/temp_dir.h"

namespace plat::files {
namespace {

namespace fs = std::filesystem;

TEST(SpecialFolders, LiveUnderTheStateFolderAndAreCreatedOnDemand) {
  nimba::test::ScopedNimbaHome home;
  std::string temp, system;
  ASSERT_EQ(GetTempFolder(&temp), ERROR_SUCCESS);
  EXPECT_EQ(temp, (home.path() / "temp").string() + "/");
  EXPECT_TRUE(fs::is_directory(temp));
  // Masking with perms::all drops the special bits, so only the read, write and execute bits of
  // owner, group and others are compared; owner-only means 0700.
  EXPECT_EQ(fs::status(temp).permissions() & fs::perms::all, fs::perms::owner_all);
  ASSERT_EQ(GetSystemFolder(&system), ERROR_SUCCESS);
  EXPECT_EQ(system, (home.path() / "system").string());
  EXPECT_TRUE(fs::is_directory(system));
}

void FunctionOfThisProgram() {}

TEST(SpecialFolders, ModulePathIsTheFileHoldingTheAddress) {
  std::string path;
  ASSERT_EQ(GetModuleFilePath(reinterpret_cast<const void*>(&FunctionOfThisProgram), &path),
            ERROR_SUCCESS);
  // canonical resolves /proc/self/exe to the real path of the executable, so the comparison still
  // holds when the program was started through a link.
  EXPECT_EQ(fs::path(path), fs::canonical("/proc/self/exe"));
  // The files library is a shared library of its own.
  ASSERT_EQ(GetModuleFilePath(reinterpret_cast<const void*>(&GetTempFolder), &path),
            ERROR_SUCCESS);
  EXPECT_EQ(fs::path(path).filename(), "libplat_files.so");
  // A null address lies in no loaded module.
  EXPECT_EQ(GetModuleFilePath(nullptr, &path), ERROR_MOD_NOT_FOUND);
}

}  // namespace
}  // namespace plat::files
