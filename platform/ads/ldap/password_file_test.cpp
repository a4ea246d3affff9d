/*
 * Tests ReadPasswordFile on files made in a temporary directory with chosen modes. It covers the
 * first line of owner-only files with their line endings, and that a Secret keeps one buffer
 * through moves with the bytes after the password zeroed. It checks that files open to group or
 * others are refused with the chmod fix in the message. It also checks that missing, linked,
 * directory, empty, blank and oversized files are refused.
 */
#include "platform/ads/ldap/password_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace plat::ads::ldap {
namespace {

class PasswordFile : public ::testing::Test {
 protected:
  // Sets the mode after writing, so the file's mode does not depend on the process umask.
  std::string Make(const std::string& name, const std::string& content, mode_t mode) {
    const auto path = dir_.Write(name, content);
    chmod(path.c_str(), mode);
    return path.string();
  }
  nimba::test::TempDir dir_;
};

TEST_F(PasswordFile, OwnerOnlyFileGivesItsFirstLine) {
  // Each variant has the password as its first line; the trailing CR is dropped and later lines
  // are ignored.
  for (const std::string content : {"s3cret\n", "s3cret\r\n", "s3cret", "s3cret\nignored\n"}) {
    Secret password;
    std::string error;
    ASSERT_EQ(ReadPasswordFile(Make("pw", content, 0600), &password, &error), S_OK) << error;
    EXPECT_EQ(password.text(), "s3cret");
  }
  Secret password;
  std::string error;
  // Owner read-only is accepted too.
  EXPECT_EQ(ReadPasswordFile(Make("ro", "x", 0400), &password, &error), S_OK);
}

// A short text in a std::string sits in the object itself: every move copies it and leaves the
// old copy behind, where no wipe reaches. The secret keeps one buffer, handed over whole.
TEST_F(PasswordFile, APasswordLivesInOneBufferWipedBeyondIt) {
  Secret password;
  std::string error;
  ASSERT_EQ(ReadPasswordFile(Make("pw", "short\nnext-line-secret\n", 0600), &password, &error), S_OK);
  // The buffer's address, compared after each move to show the buffer is handed over and not
  // copied.
  const char* where = password.text().data();
  Secret moved(std::move(password));
  EXPECT_EQ(moved.text().data(), where);
  Secret assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.text().data(), where);
  EXPECT_EQ(assigned.text(), "short");
  // Moved-from objects hold a null buffer and size zero, so their text is empty.
  EXPECT_TRUE(password.text().empty());
  EXPECT_TRUE(moved.text().empty());
  // What the file held after the password is not kept in the buffer either.
  const std::string_view rest(where + assigned.text().size(), assigned.capacity() - assigned.text().size());
  EXPECT_EQ(rest.find_first_not_of('\0'), std::string_view::npos);
}

TEST_F(PasswordFile, FilesOthersCanReachAreRefusedWithTheFix) {
  // Each mode opens the file to group or others by at least one bit, whether read, write or
  // execute.
  for (const mode_t mode : {0644, 0640, 0604, 0620, 0602, 0610}) {
    Secret password;
    std::string error;
    const std::string path = Make("open", "s3cret\n", mode);
    EXPECT_EQ(ReadPasswordFile(path, &password, &error), HresultFromWin32(ERROR_ACCESS_DENIED))
        << std::oct << mode;
    EXPECT_NE(error.find("chmod 600 " + path), std::string::npos) << error;
    // The message names the path but never what the file holds.
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    EXPECT_TRUE(password.text().empty());
  }
}

TEST_F(PasswordFile, OtherUnusableFiles) {
  const std::string real = Make("real", "s3cret\n", 0600);
  const std::string link = (dir_ / "link").string();
  // The link points to a file that would be accepted on its own, so its refusal comes from the
  // link alone.
  std::filesystem::create_symlink(real, link);
  std::filesystem::create_directory(dir_ / "folder");
  chmod((dir_ / "folder").c_str(), 0700);
  struct Case {
    std::string path;
    HRESULT status;
  };
  // The last three end with 86, the invalid-password number: an empty file, a blank first line,
  // and 5000 bytes, past the 1024-byte limit.
  const Case cases[] = {
      {(dir_ / "missing").string(), HresultFromWin32(ERROR_FILE_NOT_FOUND)},
      {link, HresultFromWin32(ERROR_ACCESS_DENIED)},
      {(dir_ / "folder").string(), HresultFromWin32(ERROR_ACCESS_DENIED)},
      // An empty simple-bind password is an anonymous bind on most servers.
      {Make("empty", "", 0600), HresultFromWin32(86)},
      {Make("blank-line", "\nsecond\n", 0600), HresultFromWin32(86)},
      {Make("huge", std::string(5000, 'x'), 0600), HresultFromWin32(86)},
  };
  for (const Case& c : cases) {
    Secret password;
    std::string error;
    EXPECT_EQ(ReadPasswordFile(c.path, &password, &error), c.status) << c.path;
    // Every refusal names the path it was given.
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace plat::ads::ldap
