/*
 * Tests Status and Expected together. A status speaks with its reason, else with its code's text;
 * it prints as hex plus reason. An Expected holds a value, or passes its failure up with the
 * reason kept, including move-only values and a value type that is itself a number.
 */
#include "platform/base/status_or.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

TEST(StatusOr, AFailureSpeaksWithItsReasonElseWithItsCodesText) {
  // The E_ACCESSDENIED row has no entry in the status table, so its message comes through the
  // facility-7 path to the Win32 text.
  struct Case {
    plat::Status status;
    bool ok;
    HRESULT code;
    std::string message;
  } cases[] = {
      {plat::Ok(), true, S_OK, "The operation completed successfully."},
      {S_FALSE, true, S_FALSE, "The operation completed with a negative answer."},
      {E_ACCESSDENIED, false, E_ACCESSDENIED, "Access is denied."},
      {plat::Fail(E_FAIL, "The GPO folder is not on a share."), false, E_FAIL,
       "The GPO folder is not on a share."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.status.ok(), c.ok) << c.message;
    EXPECT_EQ(c.status.code(), c.code) << c.message;
    EXPECT_EQ(c.status.Message(), c.message);
  }
}

TEST(StatusOr, AStatusPrintsItsCodeAndReasonForTestsAndLogs) {
  std::ostringstream out;
  out << plat::Fail(E_INVALIDARG, "No name.") << " / " << plat::Status(E_FAIL);
  // Upper-case hex from FormatStatus. A status with no reason prints with no parentheses.
  EXPECT_EQ(out.str(), "0x80070057 (No name.) / 0x80004005");
}

plat::Expected<std::unique_ptr<int>> Parse(const std::string& text) {
  if (text.empty()) return plat::Fail(E_INVALIDARG, "Nothing to parse.");
  // A bare code is accepted here because unique_ptr<int> cannot be made from a number.
  if (text == "?") return E_NOTIMPL;
  return std::make_unique<int>(std::stoi(text));
}

plat::Status Twice(const std::string& text, int* out) {
  auto value = Parse(text);
  // Returning the status passes the code and the reason up unchanged.
  if (!value) return value.status();
  *out = **value * 2;
  return plat::Ok();
}

TEST(StatusOr, AnExpectedHoldsAValueOrPassesItsFailureOnWithTheReason) {
  auto seven = Parse("7");
  ASSERT_TRUE(seven.ok());
  EXPECT_EQ(**seven, 7);
  EXPECT_EQ(seven.code(), S_OK);
  std::unique_ptr<int> taken = *std::move(seven);  // move-only values leave the holder
  EXPECT_EQ(*taken, 7);

  int out = 0;
  EXPECT_TRUE(Twice("21", &out).ok());
  EXPECT_EQ(out, 42);
  const plat::Status empty = Twice("", &out);
  EXPECT_EQ(empty.code(), E_INVALIDARG);
  EXPECT_EQ(empty.Message(), "Nothing to parse.");
  const plat::Status bare = Twice("?", &out);
  EXPECT_EQ(bare.code(), E_NOTIMPL);
  // With no reason given, Message falls back to E_NOTIMPL's row in the status table.
  EXPECT_EQ(bare.Message(), "Not implemented");
}

TEST(StatusOr, ValueOrGivesTheFallbackOnlyOnFailure) {
  plat::Expected<std::string> name = std::string("Lyon");
  plat::Expected<std::string> none = plat::Fail(E_FAIL, "gone");
  EXPECT_EQ(name.value_or("?"), "Lyon");
  EXPECT_EQ(none.value_or("?"), "?");
  // A value type that is itself a number takes a failure only as a Status.
  plat::Expected<int> count = plat::Status(E_POINTER);
  EXPECT_FALSE(count.ok());
  EXPECT_EQ(count.value_or(-1), -1);
}

}  // namespace
