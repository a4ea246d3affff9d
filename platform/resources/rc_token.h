#pragma once
// Tokens of resource scripts and the headers they include.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/resources/script_error.h"

namespace plat::res {

struct Token {
  enum class Kind { kEnd, kIdentifier, kNumber, kString, kPunct, kDirective };
  Kind kind = Kind::kEnd;
  std::string text;         // identifier, punctuation, number as written, directive line
  std::string value;        // decoded text of a string literal (UTF-8)
  std::uint32_t number = 0; // value of a number
  std::string file;
  int line = 0;

  bool Is(Kind k) const { return kind == k; }
  bool IsPunct(char c) const { return kind == Kind::kPunct && text.size() == 1 && text[0] == c; }
  // Keywords are matched without regard to case, as classic scripts allow.
  bool IsKeyword(const char* word) const;
  [[noreturn]] void Fail(const std::string& reason) const { plat::res::Fail(file, line, reason); }
  // How the token reads in a message: 'BEGIN', "text", end of file.
  std::string Describe() const;
};

// A token source with lookahead, fed by any producer (the preprocessor, a token list).
class TokenStream {
 public:
  explicit TokenStream(std::function<Token()> next) : next_(std::move(next)) {}

  const Token& Peek(std::size_t ahead = 0);
  Token Take();
  bool AtEnd() { return Peek().Is(Token::Kind::kEnd); }

  // Takes the punctuation or fails with "expected ..." at the token found instead.
  Token Expect(char punct, const char* what);
  bool TakeIf(char punct);
  bool TakeKeywordIf(const char* word);

 private:
  std::function<Token()> next_;
  std::deque<Token> ahead_;
};

}  // namespace plat::res
