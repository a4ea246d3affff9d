/*
 * Tests the status helpers: success or failure by the sign of the code, exact bit patterns of some
 * codes, wrapping Win32 errors into status codes and unwrapping them, readable messages with
 * fallbacks for unknown codes, and the last-error and errno mappings.
 */
#include "platform/base/status.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Status, SuccessAndFailureBySign) {
  // Non-zero codes such as S_FALSE still count as success, while the failures checked here have
  // the top bit set, as 0x80040111 shows.
  EXPECT_TRUE(SUCCEEDED(S_OK));
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(SUCCEEDED(S_ADS_NOMORE_ROWS));
  EXPECT_TRUE(FAILED(E_FAIL));
  EXPECT_TRUE(FAILED(CLASS_E_CLASSNOTAVAILABLE));
  EXPECT_EQ(static_cast<std::uint32_t>(CLASS_E_CLASSNOTAVAILABLE), 0x80040111u);
  EXPECT_EQ(static_cast<std::uint32_t>(DISP_E_EXCEPTION), 0x80020009u);
}

TEST(Status, Win32Wrapping) {
  EXPECT_EQ(HresultFromWin32(0), S_OK);
  // A Win32 error is wrapped as 0x8007 followed by its number, so ERROR_ACCESS_DENIED gives
  // 0x80070005, the same value as E_ACCESSDENIED; 0 stays S_OK.
  EXPECT_EQ(static_cast<std::uint32_t>(HresultFromWin32(ERROR_ACCESS_DENIED)), 0x80070005u);
  EXPECT_EQ(HresultFromWin32(ERROR_ACCESS_DENIED), E_ACCESSDENIED);
  EXPECT_EQ(static_cast<std::uint32_t>(HresultFromWin32(ERROR_DS_NO_SUCH_OBJECT)), 0x80072030u);
  EXPECT_EQ(Win32FromHresult(HresultFromWin32(ERROR_DS_SERVER_DOWN)), ERROR_DS_SERVER_DOWN);
  // E_FAIL is not a wrapped Win32 error, so unwrapping it gives 0 rather than some of its bits.
  EXPECT_EQ(Win32FromHresult(E_FAIL), 0u);
}

TEST(Status, MessagesAreReadable) {
  EXPECT_EQ(plat::StatusMessage(E_FAIL), "Unspecified error");
  EXPECT_EQ(plat::StatusMessage(E_ACCESSDENIED), "Access is denied.");
  EXPECT_EQ(plat::StatusMessage(HresultFromWin32(ERROR_DS_NO_SUCH_OBJECT)),
            "There is no such object on the server.");
  // A code with no known text falls back to its hex form; a Win32 error with none falls back to
  // its decimal number followed by a period.
  EXPECT_EQ(plat::StatusMessage(MakeStatus(0x8000ABCD)), "Unknown error 0x8000ABCD");
  EXPECT_EQ(plat::Win32Message(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified.");
  EXPECT_EQ(plat::Win32Message(99999), "Unknown error 99999.");
}

TEST(Status, LastErrorAndErrno) {
  plat::SetLastError(ERROR_MORE_DATA);
  EXPECT_EQ(plat::GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(plat::Win32FromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(plat::Win32FromErrno(ENOSPC), ERROR_DISK_FULL);
  EXPECT_EQ(plat::Win32FromErrno(ENOTEMPTY), ERROR_DIR_NOT_EMPTY);
}

}  // namespace
