/*
 * Checks the thread's error object: a report is taken only once, a later report replaces an
 * earlier one, another thread does not see it, and ReportStatus records only failures.
 */
#include "platform/com/error_info.h"

#include <gtest/gtest.h>

#include <thread>

namespace plat::com {
namespace {

TEST(ErrorInfo, IsTakenOnceAndReplacedByTheNextReport) {
  ClearErrorInfo();
  // Filled in beforehand so the test can tell whether an empty take writes to it.
  ErrorInfo error{u"ignored", u"ignored", E_FAIL};
  EXPECT_EQ(GetErrorInfo(&error), S_FALSE);
  EXPECT_EQ(error.description, u"ignored");  // untouched when there is none

  SetErrorInfo({u"first", u"App.One.1", E_FAIL});
  // The second report replaces the first, so only its fields come back.
  SetErrorInfo({u"line one\nline two", u"App.Two.1", DISP_E_EXCEPTION});
  ASSERT_EQ(GetErrorInfo(&error), S_OK);
  EXPECT_EQ(error.description, u"line one\nline two");
  EXPECT_EQ(error.source, u"App.Two.1");
  EXPECT_EQ(error.code, DISP_E_EXCEPTION);
  // Taking it cleared it.
  EXPECT_EQ(GetErrorInfo(&error), S_FALSE);

  SetErrorInfo({u"cleared", u"", E_FAIL});
  ClearErrorInfo();
  EXPECT_EQ(GetErrorInfo(&error), S_FALSE);
  EXPECT_EQ(GetErrorInfo(nullptr), E_POINTER);
}

TEST(ErrorInfo, BelongsToTheThreadThatReportedIt) {
  SetErrorInfo({u"main thread", u"App.One.1", E_FAIL});
  HRESULT other_thread_sees = S_OK;
  // The thread_local object starts empty on a new thread, whatever the main thread set.
  std::thread([&] {
    ErrorInfo error;
    other_thread_sees = GetErrorInfo(&error);
  }).join();
  EXPECT_EQ(other_thread_sees, S_FALSE);
  ErrorInfo error;
  ASSERT_EQ(GetErrorInfo(&error), S_OK);
  EXPECT_EQ(error.description, u"main thread");
}

TEST(ErrorInfo, AReportedStatusLeavesItsReasonAndReturnsTheBareCode) {
  ClearErrorInfo();
  EXPECT_EQ(ReportStatus(plat::Ok()), S_OK);
  ErrorInfo error;
  EXPECT_EQ(GetErrorInfo(&error), S_FALSE) << "a success reports nothing";

  EXPECT_EQ(ReportStatus(plat::Fail(E_ACCESSDENIED, "Cannot write GPT.INI in Zürich."), u"App.One.1"),
            E_ACCESSDENIED);
  ASSERT_EQ(GetErrorInfo(&error), S_OK);
  EXPECT_EQ(error.description, u"Cannot write GPT.INI in Zürich.");
  EXPECT_EQ(error.source, u"App.One.1");
  EXPECT_EQ(error.code, E_ACCESSDENIED);

  // A bare HRESULT, turned into a status, still leaves a description, taken from the status's
  // message.
  EXPECT_EQ(ReportStatus(E_FAIL), E_FAIL);
  ASSERT_EQ(GetErrorInfo(&error), S_OK);
  EXPECT_EQ(error.description, u"Unspecified error") << "a bare code still has words";
}

}  // namespace
}  // namespace plat::com
