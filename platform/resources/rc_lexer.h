#pragma once
// Splits script text into tokens: identifiers, numbers, string literals (adjacent literals are
// joined by the parser, not here), punctuation and, at the start of a line, preprocessor
// directives. Comments are skipped. Faults (unterminated string, bad number, stray character)
// throw ScriptException with the line they are on.
#include <string>

#include "platform/resources/rc_token.h"

namespace plat::res {

class RcLexer {
 public:
  // `directives`: a '#' at the start of a line begins a directive (scripts and headers);
  // without it '#' is a stray character (directive bodies, type library descriptions).
  RcLexer(std::string text, std::string file, int first_line = 1, bool directives = true);

  Token Next();
  // Skips the lines of an inactive conditional block without tokenizing them (they may hold
  // C++ that is no script), up to the next directive or the end.
  Token SkipToDirective();
  // The raw text up to the `)` that closes an already consumed `(` (nested pairs included),
  // which is consumed too: for forms such as uuid(6B29FC40-CA47-...) that are no token
  // sequence, and for parameter lists kept as written.
  std::string ReadRawParenthesized();

  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  int Peek(std::size_t ahead = 0) const;
  int Get();
  void SkipSpaceAndComments();
  Token Make(Token::Kind kind, int line) const;
  Token LexDirective();
  Token LexNumber();
  Token LexString(bool wide);

  std::string text_;
  std::string file_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool directives_ = true;
  bool line_start_ = true;
};

// Parses a number as scripts write it: decimal or 0x hexadecimal, an optional L/U suffix,
// at most 32 bits. A leading zero (C would read octal) is refused as ambiguous.
bool ParseScriptNumber(const std::string& text, std::uint32_t* value);

}  // namespace plat::res
