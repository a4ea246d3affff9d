/*
 * Parses RFC 4515 filter text into a Filter tree by recursive descent and writes trees back as
 * text. ParseFilter trims the text, adds outer parentheses when they are missing, runs a Parser
 * from depth 0 and requires the whole text to be consumed. Parser keeps one position into the
 * text. On failure, Fail records the reason with a 1-based position and the calls unwind returning
 * false. ToString walks the tree in the same shape and passes every assertion value through
 * EscapeFilterValue.
 */
#include "platform/ads/core/filter.h"

#include "platform/base/text.h"

namespace plat::ads {
namespace {

// The outer filter is depth 0 and each child of "&", "|" or "!" adds one, so a filter at depth 129
// is refused before recursing further.
constexpr int kMaxDepth = 128;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Parser {
 public:
  Parser(std::string_view text, std::string* error) : text_(text), error_(error) {}

  // Consumes one parenthesised filter. "&" and "|" keep taking children while the next character
  // is "(", so "(&(a=b)x)" stops at "x" and fails in the closing Expect.
  bool ParseFilter(Filter& out, int depth) {
    if (depth > kMaxDepth) return Fail("the filter is nested too deeply");
    if (!Expect('(')) return false;
    if (pos_ >= text_.size()) return Fail("the filter ends after \"(\"");
    const char c = text_[pos_];
    if (c == '&' || c == '|') {
      ++pos_;
      out.kind = c == '&' ? Filter::Kind::kAnd : Filter::Kind::kOr;
      while (pos_ < text_.size() && text_[pos_] == '(') {
        out.children.emplace_back();
        if (!ParseFilter(out.children.back(), depth + 1)) return false;
      }
      if (out.children.empty())
        return Fail(std::string("\"") + c + "\" needs at least one filter");
    } else if (c == '!') {
      ++pos_;
      out.kind = Filter::Kind::kNot;
      out.children.emplace_back();
      if (pos_ >= text_.size() || text_[pos_] != '(') return Fail("\"!\" needs a filter");
      if (!ParseFilter(out.children.back(), depth + 1)) return false;
    } else {
      if (!ParseItem(out)) return false;
    }
    return Expect(')');
  }

  bool AtEnd() const { return pos_ == text_.size(); }
  std::size_t pos() const { return pos_; }
  // Returns false so callers can return it directly; positions count from 1.
  bool Fail(std::string message) {
    if (error_) *error_ = message + " (at position " + std::to_string(pos_ + 1) + ")";
    return false;
  }

 private:
  bool Expect(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    if (pos_ >= text_.size()) return Fail(std::string("the filter ends where \"") + c +
                                          "\" was expected");
    return Fail(std::string("\"") + c + "\" expected, found \"" + text_[pos_] + "\"");
  }

  // attributedescription: a name or numeric OID with optional ";option"s.
  std::string ParseAttribute() {
    // Stops without failing at the first character that is not a letter, digit, "-", ".", ";" or
    // "_". Callers judge an empty result, and ":" ends the name so extensible matches can be
    // detected.
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
          c == '-' || c == '.' || c == ';' || c == '_')
        ++pos_;
      else
        break;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  // One assertion value up to a "*" or ")", unescaping \HH.
  bool ParseValue(std::string& out) {
    // A ")" or "*" ends the value and is left for the caller. Reaching the end also returns true,
    // so the missing ")" is reported by Expect. For example, "\2a" gives hi 2 and lo 10, the
    // single byte 42, which is a literal "*".
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ')' || c == '*') return true;
      if (c == '(') return Fail("unescaped \"(\" in a value (write \\28)");
      if (c == '\\') {
        // Each digit is bounds-checked first, so "\4" at the end of the text yields -1 instead of
        // reading past the end.
        const int hi = pos_ + 1 < text_.size() ? HexDigit(text_[pos_ + 1]) : -1;
        const int lo = pos_ + 2 < text_.size() ? HexDigit(text_[pos_ + 2]) : -1;
        if (hi < 0 || lo < 0) return Fail("a backslash in a value must be followed by two hex digits");
        out += static_cast<char>(hi * 16 + lo);
        pos_ += 3;
        continue;
      }
      if (c == '\0') return Fail("NUL in a value (write \\00)");
      out += c;
      ++pos_;
    }
    return true;
  }

  // After the attribute, ":" switches to an extensible match even with no attribute, as in
  // "(:1.2.3:=x)". The operators "~=", ">=" and "<=" take one value with no "*".
  bool ParseItem(Filter& out) {
    out.attribute = ParseAttribute();
    if (pos_ < text_.size() && text_[pos_] == ':') return ParseExtensible(out);
    if (out.attribute.empty()) return Fail("an attribute name is missing");
    if (pos_ >= text_.size()) return Fail("the filter ends after the attribute name");
    const char op = text_[pos_];
    if (op == '~' || op == '>' || op == '<') {
      ++pos_;
      if (!Expect('=')) return false;
      out.kind = op == '~' ? Filter::Kind::kApprox
                 : op == '>' ? Filter::Kind::kGreaterOrEqual
                             : Filter::Kind::kLessOrEqual;
      if (!ParseValue(out.value)) return false;
      if (pos_ < text_.size() && text_[pos_] == '*')
        return Fail("\"*\" is only allowed in equality filters");
      return true;
    }
    if (!Expect('=')) return false;
    // Splits the "=" value at each "*". "ab*cd*ef" gives {ab, cd, ef}, stored as initial ab, any
    // {cd} and final ef. "=*" alone gives two empty parts and becomes a presence test.
    std::vector<std::string> parts(1);
    if (!ParseValue(parts.back())) return false;
    while (pos_ < text_.size() && text_[pos_] == '*') {
      ++pos_;
      parts.emplace_back();
      if (!ParseValue(parts.back())) return false;
    }
    if (parts.size() == 1) {
      out.kind = Filter::Kind::kEquality;
      out.value = std::move(parts[0]);
    } else if (parts.size() == 2 && parts[0].empty() && parts[1].empty()) {
      out.kind = Filter::Kind::kPresent;
    } else {
      out.kind = Filter::Kind::kSubstrings;
      out.initial = std::move(parts.front());
      out.final = std::move(parts.back());
      for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        if (parts[i].empty()) return Fail("\"**\" in a substring filter");
        out.any.push_back(std::move(parts[i]));
      }
    }
    return true;
  }

  // Reads each ":" word in turn. The first "dn" before any rule sets dn_attributes, the next word
  // is the matching rule and any further word fails, so "cn:1.2.3:dn:=" is refused. The loop
  // breaks on ":=" without consuming the "=".
  bool ParseExtensible(Filter& out) {
    out.kind = Filter::Kind::kExtensible;
    while (pos_ < text_.size() && text_[pos_] == ':') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '=') break;  // ":="
      const std::string word = ParseAttribute();
      if (word.empty()) return Fail("a matching rule is missing after \":\"");
      if (EqualsNoCase(word, "dn") && out.matching_rule.empty() && !out.dn_attributes)
        out.dn_attributes = true;
      else if (out.matching_rule.empty())
        out.matching_rule = word;
      else
        return Fail("an extensible filter has two matching rules");
    }
    // pos_ is at least 1 here because a ":" was consumed, and this check requires "=" to follow a
    // colon directly.
    if (pos_ >= text_.size() || text_[pos_] != '=' || text_[pos_ - 1] != ':')
      return Fail("an extensible filter needs \":=\"");
    ++pos_;
    if (out.attribute.empty() && out.matching_rule.empty())
      return Fail("an extensible filter needs an attribute or a matching rule");
    if (!ParseValue(out.value)) return false;
    if (pos_ < text_.size() && text_[pos_] == '*')
      return Fail("\"*\" is not allowed in an extensible filter");
    return true;
  }

  std::string_view text_;
  std::string* error_;
  std::size_t pos_ = 0;
};

// Only the ends are trimmed; blanks inside values such as "Default Domain Policy" are kept.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<Filter> ParseFilter(std::string_view text, std::string* error) {
  text = Trim(text);
  if (text.empty()) {
    if (error) *error = "the filter is empty";
    return std::nullopt;
  }
  // Declared outside the branch because `text` views it for the rest of the parse. Error positions
  // for a bare filter then count in the wrapped text.
  std::string wrapped;
  if (text.front() != '(') {
    wrapped = "(" + std::string(text) + ")";
    text = wrapped;
  }
  Parser parser(text, error);
  Filter filter;
  if (!parser.ParseFilter(filter, 0)) return std::nullopt;
  // Rejects anything after the outer filter, e.g. "(cn=a))" or "(a=b)(c=d)".
  if (!parser.AtEnd()) {
    parser.Fail("text after the end of the filter");
    return std::nullopt;
  }
  return filter;
}

// Only these five bytes are escaped, in lower-case hex. All other bytes pass through, and
// ParseValue turns the output back into the original bytes.
std::string EscapeFilterValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case '*': out += "\\2a"; break;
      case '(': out += "\\28"; break;
      case ')': out += "\\29"; break;
      case '\\': out += "\\5c"; break;
      case '\0': out += "\\00"; break;
      default: out += c;
    }
  }
  return out;
}

std::u16string EscapeFilterValue(std::u16string_view value) {
  return Utf8ToUtf16(EscapeFilterValue(Utf16ToUtf8(value)));
}

// Mirrors the parser. Substrings write initial, each any part and final with "*" between them, so
// an empty initial or final gives a leading or trailing "*". Extensible parts are written in the
// order attr, ":dn", ":rule", ":=", which is the order ParseExtensible accepts.
std::string Filter::ToString() const {
  auto escape = [](const std::string& v) { return EscapeFilterValue(v); };
  std::string out = "(";
  switch (kind) {
    case Kind::kAnd:
    case Kind::kOr:
    case Kind::kNot:
      out += kind == Kind::kAnd ? '&' : kind == Kind::kOr ? '|' : '!';
      for (const Filter& child : children) out += child.ToString();
      break;
    case Kind::kEquality: out += attribute + "=" + escape(value); break;
    case Kind::kApprox: out += attribute + "~=" + escape(value); break;
    case Kind::kGreaterOrEqual: out += attribute + ">=" + escape(value); break;
    case Kind::kLessOrEqual: out += attribute + "<=" + escape(value); break;
    case Kind::kPresent: out += attribute + "=*"; break;
    case Kind::kSubstrings:
      out += attribute + "=" + escape(initial) + "*";
      for (const std::string& part : any) out += escape(part) + "*";
      out += escape(final);
      break;
    case Kind::kExtensible:
      out += attribute;
      if (dn_attributes) out += ":dn";
      if (!matching_rule.empty()) out += ":" + matching_rule;
      out += ":=" + escape(value);
      break;
  }
  return out + ")";
}

}  // namespace plat::ads
