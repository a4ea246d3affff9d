// Script expressions: C operator precedence, 32-bit patterns, and NOT in styles.
#include <gtest/gtest.h>

#include "platform/resources/expression.h"
#include "platform/resources/rc_lexer.h"

namespace plat::res {
namespace {

// The lambda holds the lexer by reference, so the lexer must outlive the stream; each test
// declares its lexer first.
TokenStream Over(RcLexer& lexer) {
  return TokenStream([&lexer]() { return lexer.Next(); });
}

// "10 - 4 - 3" checks left associativity: the answer is 3, not 9. "-1 | 0x10" gives 0xFFFFFFFF
// because bitwise operators mask their operands. "0x7FFFFFFF + 1" shows that sums up to UINT32_MAX
// are allowed.
TEST(Expression, FollowsCPrecedence) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"1 | 2 & 3", 3},          {"(3 + 4) * 2", 14},       {"10 - 4 - 3", 3},
      {"7 % 4 + 10 / 3", 6},     {"-1", -1},                {"~0", 0xFFFFFFFF},
      {"~0x10 & 0xFF", 0xEF},    {"-1 | 0x10", 0xFFFFFFFF}, {"2 > 1 && 0 || 1", 1},
      {"3 == 3 != 0", 1},        {"1 <= 0", 0},             {"!0 + !5", 1},
      {"0x7FFFFFFF + 1", 0x80000000}, {"100L", 100},        {"0xffffffffUL", 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    RcLexer lexer(c.text, "e", 1, false);
    TokenStream in = Over(lexer);
    EXPECT_EQ(EvaluateExpression(in), c.value) << c.text;
    // Ensures the whole text was consumed, so a parse that stopped early cannot pass just because
    // its prefix had the right value.
    EXPECT_TRUE(in.AtEnd()) << c.text;
  }
}

// In the third case the terms apply left to right: base 0x100 becomes 0x102, NOT clears back to
// 0x002, and the last term restores 0x102.
TEST(Expression, StylesAddTermsAndNotTakesThemAway) {
  struct Case {
    const char* text;
    std::uint32_t base;
    std::uint32_t style;
  } cases[] = {
      {"0x10 | 0x01", 0x100, 0x111},
      {"NOT 0x100", 0x101, 0x001},
      {"0x02 | NOT 0x100 | 0x100", 0x100, 0x102},  // left to right: the last term wins
      {"not 0x1", 0x3, 0x2},                       // keywords in any case
  };
  for (const Case& c : cases) {
    RcLexer lexer(c.text, "e", 1, false);
    TokenStream in = Over(lexer);
    EXPECT_EQ(EvaluateStyle(in, c.base), c.style) << c.text;
  }
}

TEST(Expression, FaultsNameTheirCause) {
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"1 / 0", "division by zero"},
      {"FOO + 1", "undefined symbol 'FOO'"},
      {"(1 + 2", "expected ')'"},
      {"0xFFFFFFFF + 1", "value out of range"},
      {"1 + ,", "expected a number but found ','"},
  };
  for (const Case& c : cases) {
    RcLexer lexer(c.text, "e.rc", 4, false);
    TokenStream in = Over(lexer);
    try {
      EvaluateExpression(in);
      ADD_FAILURE() << c.text;
    } catch (const ScriptException& e) {
      EXPECT_EQ(e.error().line, 4);
      EXPECT_NE(e.error().reason.find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace plat::res
