/*
 * Gives tokens case-insensitive keyword tests and wording for messages, and gives TokenStream a
 * lookahead queue over any producer function. Peek pulls tokens from the producer into ahead_
 * until the requested index exists; Take, Expect, TakeIf and TakeKeywordIf all consume from the
 * front of that queue.
 */
#include "platform/resources/rc_token.h"

#include "platform/base/text.h"

namespace plat::res {

bool Token::IsKeyword(const char* word) const {
  return kind == Kind::kIdentifier && EqualsNoCase(text, word);
}

std::string Token::Describe() const {
  switch (kind) {
    case Kind::kEnd: return "end of file";
    // Strings are shown by their decoded value and directives with their '#', so messages read
    // like the script.
    case Kind::kString: return "\"" + value + "\"";
    case Kind::kDirective: return "'#" + text + "'";
    default: return "'" + text + "'";
  }
}

const Token& TokenStream::Peek(std::size_t ahead) {
  // Tokens are pulled lazily and only as deep as asked. A deque keeps element references across
  // push_back, so a returned reference survives later Peeks but not a Take.
  while (ahead_.size() <= ahead) {
    // Past the end the producer keeps answering kEnd, so lookahead never runs dry.
    if (!ahead_.empty() && ahead_.back().Is(Token::Kind::kEnd)) {
      ahead_.push_back(ahead_.back());
    } else {
      ahead_.push_back(next_());
    }
  }
  return ahead_[ahead];
}

Token TokenStream::Take() {
  Peek();
  Token t = std::move(ahead_.front());
  ahead_.pop_front();
  return t;
}

Token TokenStream::Expect(char punct, const char* what) {
  const Token& t = Peek();
  if (!t.IsPunct(punct)) t.Fail(std::string("expected ") + what + " but found " + t.Describe());
  return Take();
}

bool TokenStream::TakeIf(char punct) {
  if (!Peek().IsPunct(punct)) return false;
  Take();
  return true;
}

bool TokenStream::TakeKeywordIf(const char* word) {
  if (!Peek().IsKeyword(word)) return false;
  Take();
  return true;
}

}  // namespace plat::res
