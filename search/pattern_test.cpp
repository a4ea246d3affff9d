// The pattern rule of registry criteria.
#include "search/pattern.h"

#include <gtest/gtest.h>

namespace {

TEST(Pattern, MatchesAsTheRuleSays) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      // The last part must end the text; its start is not anchored.
      {"POLICIES", "SOFTWARE\\POLICIES", true},
      {"Policies\\Vovezedor", "Software\\Policies\\Vovezedor\\Windows", false},
      {"*Policies\\Vovezedor*", "Software\\Policies\\Vovezedor\\Windows", true},
      {"Software\\Policies", "Software\\Policies", true},
      // Case is ignored, beyond ASCII too.
      {"software\\policies", "SOFTWARE\\Policies", true},
      {"ÉCRAN", "Fond d'écran", true},
      // A letter followed by "*" matches every text that holds it.
      {"x*", "Explorer", true},
      {"q*", "Explorer", false},
      // Each part is found after the one before it, at its first occurrence.
      {"a*b*c", "xaxbxc", true},
      {"b*a", "ab", false},
      {"ab*ba", "aba", false},  // the parts may not overlap
      {"*", "anything", true},
      {"**", "a", true},
      // Empty pattern or empty text: never.
      {"", "Software", false},
      {"*", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Pattern(c.pattern).Matches(c.text), c.matches) << c.pattern << " ~ " << c.text;
}

}  // namespace
