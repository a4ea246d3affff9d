/*
 * Checks the splitting rules case by case. It also checks that quoting each argument, with or
 * without forced quotes, splits back to the same arguments after a program token.
 */
#include "platform/process/command_line.h"

#include <gtest/gtest.h>

namespace plat::process {
namespace {

using Args = std::vector<std::string>;

// Covers escaped quotes, odd and even backslash runs before quotes, and quotes inside an argument.
// It also covers a doubled quote ending a quoted part, an unterminated quote, surrounding blanks,
// empty input, and a program path whose trailing backslash stays literal.
TEST(SplitCommandLine, FollowsThePlatformQuotingRules) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"prog \"a b c\" d e", {"prog", "a b c", "d", "e"}},
      {"prog \"ab\\\"c\" \"\\\\\" d", {"prog", "ab\"c", "\\", "d"}},
      {"prog a\\\\\\b d\"e f\"g h", {"prog", "a\\\\\\b", "de fg", "h"}},
      {"prog a\\\\\\\"b c d", {"prog", "a\\\"b", "c", "d"}},
      {"prog a\\\\\\\\\"b c\" d e", {"prog", "a\\\\b c", "d", "e"}},
      {"prog a\"b\"\" c d", {"prog", "ab\"", "c", "d"}},
      {"prog \"\" \"unterminated arg", {"prog", "", "unterminated arg"}},
      {"  \t prog\t\targ  ", {"prog", "arg"}},
      {"", {}},
      {"   ", {}},
      // The program is a path: backslashes stay, even before its closing quote.
      {"\"C:\\Program Files\\dir\\\" x", {"C:\\Program Files\\dir\\", "x"}},
      {"\"/state/system\\MMC.exe\" \"/state/system\\gpedit.msc\" /s /gphint:4 "
       "/gpobject:\"LDAP://DC1/CN={31B2F340-016D-11D2-945F-00C04FB984F9},CN=Policies,CN=System,"
       "DC=corp,DC=example\"",
       {"/state/system\\MMC.exe", "/state/system\\gpedit.msc", "/s", "/gphint:4",
        "/gpobject:LDAP://DC1/CN={31B2F340-016D-11D2-945F-00C04FB984F9},CN=Policies,CN=System,"
        "DC=corp,DC=example"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(QuoteArgument, RoundTripsThroughSplit) {
  // The hard cases are all here: an empty argument, blanks, embedded quotes, trailing backslashes
  // that would otherwise escape the closing quote, and a leading pair of backslashes.
  const Args args = {"plain", "", "with space", "tab\there", "quote\"inside", "trailing\\",
                     "trailing space\\", "\\\\server\\share", "many\\\\\"mixed\\\"", "\"\""};
  Args expected = {"prog"};
  expected.insert(expected.end(), args.begin(), args.end());
  // Minimal and forced quoting must both split back to the same list.
  for (bool always : {false, true}) {
    std::string line = "prog";
    for (const std::string& a : args) line += " " + QuoteArgument(a, always);
    EXPECT_EQ(SplitCommandLine(line), expected) << line;
  }
  // Forced quoting wraps even an argument that needs no quotes.
  EXPECT_EQ(QuoteArgument("plain", true), "\"plain\"");
}

}  // namespace
}  // namespace plat::process
