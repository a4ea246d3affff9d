// Criteria as text: the dialog's rows, one per line, tab-separated; lines that are not
// criteria are refused with their number and what is wrong.
#include "search/criteria_file.h"

#include <gtest/gtest.h>

namespace {

// Rows come out by group, not by line: names first, then User, then Computer, with an empty row
// before each registry group. Keywords take the tables' spelling ("gpo guid" becomes "GPO GUID",
// "and" becomes "AND"), the missing GUID condition becomes "==", and the CRLF and blank line leave
// no trace.
TEST(CriteriaFile, ReadsTheRowsIntoTheirGroups) {
  const plat::Expected<CriteriaRows> rows = ReadCriteriaText(
      "Registry\tComputer\tSoftware\\Policies\tTimeout\t>\t10\tand\r\n"
      "\n"
      "GPO Name\t\t\t\t==\tDefault*\tOR\n"
      "gpo guid\t\t\t\t\t{31B2F340-016D-11D2-945F-00C04FB984F9}\tAND\n"
      "Registry\tUser\t*\t*\t==\tabc\tOR");
  ASSERT_TRUE(rows) << rows.Message();
  const std::vector<CriteriaRow> expected = {
      {"GPO Name", "", "", "", "==", "Default*", "OR"},
      {"GPO GUID", "", "", "", "==", "{31B2F340-016D-11D2-945F-00C04FB984F9}", "AND"},
      {},
      {"Registry", "User", "*", "*", "==", "abc", "OR"},
      {},
      {"Registry", "Computer", "Software\\Policies", "Timeout", ">", "10", "AND"},
  };
  EXPECT_EQ(rows->rows(), expected);
}

TEST(CriteriaFile, RefusesWhatIsNotACriterionWithItsLine) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"GPO Name\tDefault*\tOR", "Line 1: expected 7 columns separated by tabs, found 3."},
      {"\nGPO Path\t\t\t\t==\tx\tOR", "Line 2: Search For must be \"GPO Name\", \"GPO GUID\" or \"Registry\", not \"GPO Path\"."},
      {"Registry\t\t*\t*\t==\t*\tOR", "Line 1: Section must be \"User\" or \"Computer\", not \"\"."},
      {"GPO Name\tUser\t\t\t==\tx\tOR", "Line 1: a GPO Name criterion has no Section, Reg Key or Reg Name."},
      {"Registry\tUser\t*\t*\t=\t1\tOR", "Line 1: Condition must be \"==\", \"<\", \">\", \"<=\" or \">=\", not \"=\"."},
      {"GPO Name\t\t\t\t==\tx\tXOR", "Line 1: Logic must be \"AND\" or \"OR\", not \"XOR\"."},
      {"\n \n", "The criteria hold no criterion."},
  };
  for (const Case& c : cases) {
    const plat::Expected<CriteriaRows> rows = ReadCriteriaText(c.text);
    ASSERT_FALSE(rows) << c.text;
    EXPECT_EQ(rows.code(), E_INVALIDARG);
    EXPECT_EQ(rows.Message(), c.message);
  }
  std::string fifty_one;
  // Runs kMaxPerGroup + 1 times, so the 51st name line finds its group full.
  for (int i = 0; i <= CriteriaRows::kMaxPerGroup; ++i) fifty_one += "GPO Name\t\t\t\t==\tx\tOR\n";
  EXPECT_EQ(ReadCriteriaText(fifty_one).Message(), "Line 51: a search holds at most 50 criteria of each kind.");
}

}  // namespace
