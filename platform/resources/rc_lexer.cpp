/*
 * Turns script text into tokens one at a time. Peek and Get are the only readers of text_: Get
 * advances pos_, counts lines and sets line_start_ on each newline, and Next consults that flag to
 * decide whether a '#' opens a directive. Next skips blanks and comments, then picks identifier,
 * number, string, punctuation or directive lexing by the first character. SkipToDirective and
 * ReadRawParenthesized are other readers a caller uses in place of Next, for inactive conditional
 * blocks and for raw parenthesized text. Faults go through plat::res::Fail with the file and a
 * line number.
 */
#include "platform/resources/rc_lexer.h"

#include <cctype>
#include <cstdio>

#include "platform/base/text.h"

namespace plat::res {
namespace {

bool IsIdentStart(int c) { return std::isalpha(c) || c == '_'; }
bool IsIdentChar(int c) { return std::isalnum(c) || c == '_'; }

// Gives the value of a hex digit in either case, or -1, so callers can test a digit against a
// base: 'b' gives 11, which base 10 rejects and base 16 accepts.
int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Next returns each of these characters as its own kPunct token, so "<=" comes out as '<' then
// '='.
constexpr const char* kPunctuation = ",|&+-~()!*/%^{}[];:=.<>";

}  // namespace

bool ParseScriptNumber(const std::string& text, std::uint32_t* value) {
  std::string digits = text;
  // Suffix letters are stripped in any number and order from the end, so "10UL" and "10lu" both
  // become "10". A text of suffix letters alone leaves nothing, and the number fails.
  while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U' ||
                             digits.back() == 'u')) {
    digits.pop_back();
  }
  if (digits.empty()) return false;
  int base = 10;
  std::size_t start = 0;
  // 0x needs at least one digit after it. "0x" (size 2) fails this test, then fails the
  // leading-zero test below. A lone "0" passes both and reads as zero.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    start = 2;
  } else if (digits.size() > 1 && digits[0] == '0') {
    return false;
  }
  std::uint64_t v = 0;
  for (std::size_t i = start; i < digits.size(); ++i) {
    int d = HexValue(static_cast<unsigned char>(digits[i]));
    if (d < 0 || d >= base) return false;
    v = v * base + d;
    // Checking after each digit keeps v small enough that v * 16 + 15 cannot wrap 64 bits;
    // "4294967296" fails at its last digit.
    if (v > 0xFFFFFFFFull) return false;
  }
  *value = static_cast<std::uint32_t>(v);
  return true;
}

RcLexer::RcLexer(std::string text, std::string file, int first_line, bool directives)
    : text_(std::move(text)), file_(std::move(file)), line_(first_line), directives_(directives) {}

int RcLexer::Peek(std::size_t ahead) const {
  // Returns the byte as 0..255, so -1 can only mean end of text; every loop here relies on this
  // when it tests Peek() < 0.
  return pos_ + ahead < text_.size() ? static_cast<unsigned char>(text_[pos_ + ahead]) : -1;
}

// Every consumed character goes through Get, so line_ counts each '\n' however it was reached.
int RcLexer::Get() {
  int c = Peek();
  if (c < 0) return c;
  ++pos_;
  if (c == '\n') {
    ++line_;
    line_start_ = true;
  }
  return c;
}

Token RcLexer::Make(Token::Kind kind, int line) const {
  Token t;
  t.kind = kind;
  t.file = file_;
  t.line = line;
  return t;
}

void RcLexer::SkipSpaceAndComments() {
  for (;;) {
    int c = Peek();
    if (c == '\n' || c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      Get();
    } else if (c == '/' && Peek(1) == '/') {
      while (Peek() >= 0 && Peek() != '\n') Get();
    } else if (c == '/' && Peek(1) == '*') {
      // The line where the comment began is kept for the error, because line_ keeps advancing
      // through the comment body.
      int start = line_;
      Get();
      Get();
      while (!(Peek() == '*' && Peek(1) == '/')) {
        if (Peek() < 0) plat::res::Fail(file_, start, "unterminated comment");
        Get();
      }
      Get();
      Get();
    } else if (c == '\\' && (Peek(1) == '\n' || (Peek(1) == '\r' && Peek(2) == '\n'))) {
      // Only the backslash is taken here. The newline is eaten as whitespace on the next pass,
      // which also sets line_start_.
      Get();  // a line continuation outside a directive joins nothing; skip it
    } else {
      return;
    }
  }
}

Token RcLexer::Next() {
  // Sampled before skipping because line_start_ is true at construction, so a '#' on the very
  // first line counts as being at a line start even though no newline was crossed.
  bool was_line_start = line_start_;
  SkipSpaceAndComments();
  // A comment or blank run keeps us at the start of a line only if a newline was crossed.
  bool at_line_start = line_start_ || was_line_start;
  // Cleared so that a later '#' on the same line is not a directive; '#' is not punctuation, so it
  // fails as a stray character.
  line_start_ = false;
  int c = Peek();
  Token t = Make(Token::Kind::kEnd, line_);
  if (c < 0) return t;
  if (c == '#' && directives_ && at_line_start) return LexDirective();
  // Only an L directly followed by a quote is a wide-string prefix; any other L starts an
  // identifier below, so LABEL stays one word.
  if (c == 'L' && Peek(1) == '"') {
    Get();
    return LexString(true);
  }
  if (IsIdentStart(c)) {
    t.kind = Token::Kind::kIdentifier;
    while (IsIdentChar(Peek())) t.text += static_cast<char>(Get());
    return t;
  }
  // LexNumber reads letters as well, so forms like 0x1F or 12abc are taken whole.
  if (std::isdigit(c)) return LexNumber();
  if (c == '"') return LexString(false);
  // The test c < 128 keeps the bytes of multibyte UTF-8 text out of the lookup; they fall through
  // to the error below.
  if (c < 128 && std::string_view(kPunctuation).find(static_cast<char>(c)) != std::string_view::npos) {
    t.kind = Token::Kind::kPunct;
    t.text = std::string(1, static_cast<char>(Get()));
    return t;
  }
  // Bytes that are not printable are shown as \xNN: a tab, byte 9, appears as \x09.
  char hex[16];
  std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c & 0xFF));
  std::string shown = c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : std::string(hex);
  plat::res::Fail(file_, line_, "unexpected character '" + shown + "'");
}

Token RcLexer::LexDirective() {
  Token t = Make(Token::Kind::kDirective, line_);
  Get();  // '#'
  std::string body;
  for (;;) {
    int c = Peek();
    // The newline is left unread. The next call to Next eats it as whitespace, which sets
    // line_start_ for the following line.
    if (c < 0 || c == '\n') break;
    // A backslash-newline (LF or CRLF) joins the next line into this directive as one space. line_
    // still advances because Get sees the newline.
    if (c == '\\' && (Peek(1) == '\n' || (Peek(1) == '\r' && Peek(2) == '\n'))) {
      Get();
      if (Peek() == '\r') Get();
      Get();
      body += ' ';
      continue;
    }
    if (c == '/' && Peek(1) == '/') {
      while (Peek() >= 0 && Peek() != '\n') Get();
      break;
    }
    // A block comment may span lines inside a directive. It counts as one space, and an
    // unterminated one is reported at the directive's own line.
    if (c == '/' && Peek(1) == '*') {
      Get();
      Get();
      while (Peek() >= 0 && !(Peek() == '*' && Peek(1) == '/')) Get();
      if (Peek() < 0) plat::res::Fail(file_, t.line, "unterminated comment");
      Get();
      Get();
      body += ' ';
      continue;
    }
    // Bare CRs are dropped, so CRLF files give the same body as LF files.
    if (c == '\r') {
      Get();
      continue;
    }
    body += static_cast<char>(Get());
  }
  // Only spaces and tabs are trimmed from both ends. "#  include x.h  " gives the text "include
  // x.h", and a bare "#" gives an empty text.
  std::size_t b = body.find_first_not_of(" \t");
  std::size_t e = body.find_last_not_of(" \t");
  t.text = b == std::string::npos ? "" : body.substr(b, e - b + 1);
  return t;
}

// Each line is judged only by its first non-blank character; comments and strings are not
// recognised here.
Token RcLexer::SkipToDirective() {
  for (;;) {
    // At the start of a line: blanks, then either a directive or a line to skip.
    while (Peek() == ' ' || Peek() == '\t' || Peek() == '\r') Get();
    if (Peek() < 0) return Make(Token::Kind::kEnd, line_);
    if (Peek() == '#') return LexDirective();
    while (Peek() >= 0 && Peek() != '\n') Get();
    // Consumes the newline so the next pass starts at a line start. At end of text Get returns -1,
    // and the next pass returns kEnd.
    Get();
  }
}

std::string RcLexer::ReadRawParenthesized() {
  int start = line_;
  std::string raw;
  // depth starts at 1 for the '(' already consumed. In "a, (b)) rest" the inner pair moves depth
  // to 2 and back to 1, and the second ')' brings it to 0 and is consumed but not kept, giving "a,
  // (b)".
  for (int depth = 1;;) {
    int c = Peek();
    if (c < 0) plat::res::Fail(file_, start, "expected ')'");
    Get();
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) break;
    raw += static_cast<char>(c);
  }
  // Newlines are trimmed too, because the raw text may span lines; text that is all blanks gives
  // an empty string.
  std::size_t b = raw.find_first_not_of(" \t\r\n");
  std::size_t e = raw.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? "" : raw.substr(b, e - b + 1);
}

Token RcLexer::LexNumber() {
  Token t = Make(Token::Kind::kNumber, line_);
  while (IsIdentChar(Peek())) t.text += static_cast<char>(Get());
  if (!ParseScriptNumber(t.text, &t.number)) {
    plat::res::Fail(file_, t.line, "bad number '" + t.text + "'");
  }
  return t;
}

Token RcLexer::LexString(bool wide) {
  (void)wide;  // all text is UTF-8 inside; L"..." is accepted as classic scripts write it
  Token t = Make(Token::Kind::kString, line_);
  Get();  // opening quote
  std::string out;
  for (;;) {
    int c = Peek();
    // A string must close on its own line; a raw newline inside it is refused.
    if (c < 0 || c == '\n') plat::res::Fail(file_, t.line, "unterminated string");
    Get();
    if (c == '"') {
      if (Peek() == '"') {  // "" stands for one quote
        Get();
        out += '"';
        continue;
      }
      break;
    }
    if (c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    int e = Peek();
    // The escaped character is checked too, so a backslash at the end of the line or text makes
    // the string unterminated.
    if (e < 0 || e == '\n') plat::res::Fail(file_, t.line, "unterminated string");
    Get();
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'a': out += '\a'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case '\'': out += '\''; break;
      case 'x': {
        // A code point of up to four hex digits, stored as UTF-8.
        std::uint32_t cp = 0;
        int n = 0;
        // At most four digits are taken, so "\x00411" gives U+0041 ('A') followed by the character
        // '1'.
        while (n < 4 && HexValue(Peek()) >= 0) {
          cp = cp * 16 + HexValue(Get());
          ++n;
        }
        if (n == 0) plat::res::Fail(file_, t.line, "bad escape '\\x' in string");
        plat::AppendUtf8(out, cp);
        break;
      }
      default:
        // Octal takes the first digit plus up to two more: "\101" gives 1*8+0 = 8, then 8*8+1 = 65
        // ('A'), and "\1018" gives 'A' then '8'.
        if (e >= '0' && e <= '7') {
          std::uint32_t cp = e - '0';
          for (int n = 1; n < 3 && Peek() >= '0' && Peek() <= '7'; ++n) cp = cp * 8 + (Get() - '0');
          plat::AppendUtf8(out, cp);
        } else {
          // Unknown escapes keep their backslash: "IMG\SEARCH.GIF" means what it shows.
          out += '\\';
          out += static_cast<char>(e);
        }
    }
  }
  // Bytes that are not escapes are copied unchanged, so source text that is not UTF-8 is refused
  // here.
  if (!plat::IsValidUtf8(out)) plat::res::Fail(file_, t.line, "string is not valid UTF-8");
  t.value = std::move(out);
  // text is rebuilt from the decoded value, not from the spelling, so "a""b" and "a\"b" give the
  // same text.
  t.text = "\"" + t.value + "\"";
  return t;
}

}  // namespace plat::res
