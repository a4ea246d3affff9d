/*
 * Runs a table of name and pattern pairs through MatchesWildcard, covering case folding, the '.*'
 * rule, '?', backtracking, non-ASCII letters and the empty name.
 */
#include "platform/files/wildcard.h"

#include <gtest/gtest.h>

namespace plat::files {
namespace {

TEST(Wildcard, MatchesAsTheFolderListingDoes) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"GPT.INI", "*", true},
      {"GPT.INI", "*.*", true},
      {"README", "*.*", true},
      {"README", "readme.*", true},
      {"README.md", "readme.*", true},
      {"READMEX", "readme.*", false},
      {"GPT.INI", "*.ini", true},
      {"gpt.ini.bak", "*.ini", false},
      {"registry.pol", "REGISTRY.POL", true},
      {"User", "?ser", true},
      {"ser", "?ser", false},
      {"abc", "a*c", true},
      {"ac", "a*c", true},
      {"abcb", "a*c", false},
      {"a.b.c", "*.c", true},
      {"Äpfel.txt", "ä*", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
      {"", "*", true},
  };
  // The long run of 'a' with many stars and no 'c' must still end with false, because only the
  // latest star backtracks.
  for (const Case& c : cases)
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

}  // namespace
}  // namespace plat::files
