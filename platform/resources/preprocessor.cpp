/*
 * Turns a resource script and the files it includes into one token stream, with directives obeyed
 * and object-like macros replaced. Each open file is a Frame on a stack with its own lexer.
 * NextRaw reads from the top frame, passes directive tokens to HandleDirective and pops finished
 * files, while conds_ holds one Cond per open conditional and the top Cond decides whether text is
 * skipped. Next expands macro identifiers through Expand and keeps the result in pending_. Next
 * yields only an end token until Open has pushed the main script.
 */
#include "platform/resources/preprocessor.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/resources/builtin_symbols.h"
#include "platform/resources/expression.h"

namespace plat::res {
namespace {

// Counts frames, so the main script plus 63 nested includes is the deepest chain accepted.
constexpr std::size_t kMaxIncludeDepth = 64;

std::vector<Token> LexAll(const std::string& text, const std::string& file, int line) {
  RcLexer lexer(text, file, line, /*directives=*/false);
  std::vector<Token> tokens;
  for (Token t = lexer.Next(); !t.Is(Token::Kind::kEnd); t = lexer.Next()) tokens.push_back(t);
  return tokens;
}

// Takes the leading identifier characters as the word and returns in rest what follows, with
// leading blanks and tabs removed; "define X 1" gives "define" and "X 1".
std::string SplitWord(const std::string& text, std::string* rest) {
  std::size_t i = 0;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  std::string word = text.substr(0, i);
  std::size_t r = text.find_first_not_of(" \t", i);
  *rest = r == std::string::npos ? "" : text.substr(r);
  return word;
}

// A value only when the whole body is one expression that evaluates; a body that fails to evaluate
// or leaves tokens over gives nullopt.
std::optional<std::int64_t> ValueOf(const std::vector<Token>& body) {
  std::size_t next = 0;
  TokenStream in([&]() { return next < body.size() ? body[next++] : Token{}; });
  try {
    std::int64_t v = EvaluateExpression(in);
    if (in.AtEnd()) return v;
  } catch (const ScriptException&) {
  }
  return std::nullopt;
}

// Redefinition is harmless when the text or the value is the same (-1 and (-1)).
bool SameBody(const std::vector<Token>& a, const std::vector<Token>& b) {
  // Texts are compared first, so identical bodies that are not numbers, such as strings, still
  // match.
  if (std::equal(a.begin(), a.end(), b.begin(), b.end(),
                 [](const Token& x, const Token& y) { return x.text == y.text; })) {
    return true;
  }
  // Otherwise the values decide: "-1" (2 tokens) and "(-1)" (4 tokens) both give -1, as do "0x10"
  // and "16". Two bodies that cannot be evaluated and differ in text never match.
  std::optional<std::int64_t> va = ValueOf(a);
  return va && va == ValueOf(b);
}

std::filesystem::path Canonical(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::path c = std::filesystem::weakly_canonical(p, ec);
  return ec ? p : c;
}

}  // namespace

Preprocessor::Preprocessor(PreprocessorOptions options) : options_(std::move(options)) {
  for (const BuiltinSymbol& s : BuiltinSymbols()) {
    // Negative numbers are wrapped in parentheses, so a built-in -1 becomes "(-1)" and stays one
    // operand wherever it is used; text symbols become quoted strings.
    std::string body = s.text ? "\"" + std::string(s.text) + "\""
                              : (s.value < 0 ? "(" + std::to_string(s.value) + ")"
                                             : std::to_string(s.value));
    macros_[s.name] = Macro{LexAll(body, "<built-in>", 0), "<built-in>", 0};
  }
  for (const auto& [name, body] : options_.defines) {
    // Command-line defines replace built-ins without the redefinition check that Define applies.
    macros_[name] = Macro{LexAll(body.empty() ? "1" : body, "<command line>", 0), "<command line>", 0};
  }
}

void Preprocessor::Open(const std::filesystem::path& script) {
  PushFile(script, script.string(), 0);
}

void Preprocessor::PushFile(const std::filesystem::path& path, const std::string& from_file,
                            int from_line) {
  std::ifstream in(path, std::ios::binary);
  if (!in) plat::res::Fail(from_file, from_line, "cannot open file '" + path.string() + "'");
  std::ostringstream text;
  text << in.rdbuf();
  NoteDependency(path);
  // cond_depth records how many conditionals were open outside this file, so a file can neither
  // close nor leave open a conditional that it does not own.
  frames_.push_back(Frame{RcLexer(text.str(), path.string()), path, conds_.size()});
}

void Preprocessor::NoteDependency(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(file, ec);
  std::string name = (ec ? file : abs.lexically_normal()).string();
  // Each file is recorded once, by its normalised absolute path, however often it is included.
  if (std::find(dependencies_.begin(), dependencies_.end(), name) == dependencies_.end()) {
    dependencies_.push_back(name);
  }
}

std::optional<std::filesystem::path> Preprocessor::Resolve(const std::string& name,
                                                           const std::string& from_file,
                                                           bool look_beside) const {
  // Backslashes are turned into slashes before the path is built, so "res\\icon.ico" resolves on
  // this platform.
  std::string unix_name = name;
  std::replace(unix_name.begin(), unix_name.end(), '\\', '/');
  std::filesystem::path p(unix_name);
  std::error_code ec;
  if (p.is_absolute()) {
    if (std::filesystem::is_regular_file(p, ec)) return p;
    return std::nullopt;
  }
  std::vector<std::filesystem::path> dirs;
  if (look_beside) dirs.push_back(std::filesystem::path(from_file).parent_path());
  dirs.insert(dirs.end(), options_.include_dirs.begin(), options_.include_dirs.end());
  for (const auto& dir : dirs) {
    std::filesystem::path candidate = dir / p;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.lexically_normal();
  }
  return std::nullopt;
}

Token Preprocessor::Next() {
  for (;;) {
    // pending_ holds the expansion reversed, so pop_back returns its tokens in their original
    // order.
    if (!pending_.empty()) {
      Token t = std::move(pending_.back());
      pending_.pop_back();
      return t;
    }
    Token t = NextRaw();
    // Only identifiers that name a macro are expanded; any other token is passed on unchanged.
    if (!t.Is(Token::Kind::kIdentifier) || !macros_.count(t.text)) return t;
    std::set<std::string> active;
    std::vector<Token> expanded;
    Expand(t, &active, &expanded);
    pending_.assign(expanded.rbegin(), expanded.rend());
  }
}

void Preprocessor::Expand(const Token& use, std::set<std::string>* active,
                          std::vector<Token>* out) const {
  auto it = macros_.find(use.text);
  // active holds the macros being expanded on this path, so "#define A A" yields the token A
  // instead of recursing forever.
  if (it == macros_.end() || active->count(use.text)) {
    out->push_back(use);
    return;
  }
  active->insert(use.text);
  for (Token t : it->second.body) {
    // Faults in the replacement are reported where the symbol is used.
    t.file = use.file;
    t.line = use.line;
    if (t.Is(Token::Kind::kIdentifier)) {
      Expand(t, active, out);
    } else {
      out->push_back(t);
    }
  }
  // Removing the name once done lets a later use in the same expansion, such as B's body "A + A",
  // expand A both times.
  active->erase(use.text);
}

Token Preprocessor::NextRaw() {
  for (;;) {
    if (frames_.empty()) {
      Token end;
      // After the main script ends, every call returns an end token at the script's last position,
      // so errors at end of input point there.
      end.file = last_file_;
      end.line = last_line_;
      return end;
    }
    Frame& frame = frames_.back();
    // Inside an inactive branch only directives are fetched, so nested #if and #endif lines are
    // still counted.
    Token t = Skipping() ? frame.lexer.SkipToDirective() : frame.lexer.Next();
    if (t.Is(Token::Kind::kEnd)) {
      // A conditional opened in this file and still open at its end fails at the #if's own
      // position.
      if (conds_.size() > frame.cond_depth) {
        const Cond& open = conds_.back();
        plat::res::Fail(open.file, open.line, "unterminated #if (no #endif)");
      }
      if (frames_.size() == 1) {
        last_file_ = frame.path.string();
        last_line_ = frame.lexer.line();
      }
      frames_.pop_back();
      continue;
    }
    if (t.Is(Token::Kind::kDirective)) {
      HandleDirective(t);
      continue;
    }
    return t;
  }
}

void Preprocessor::HandleDirective(const Token& d) {
  std::string rest;
  std::string name = SplitWord(d.text, &rest);
  if (name == "if" || name == "ifdef" || name == "ifndef") {
    bool parent = !Skipping();
    bool value = false;
    if (parent) {
      if (name == "if") {
        value = EvaluateCondition(d, rest);
      } else {
        std::string after;
        std::string symbol = SplitWord(rest, &after);
        if (symbol.empty()) d.Fail("#" + name + " needs a symbol");
        value = macros_.count(symbol) == (name == "ifdef" ? 1u : 0u);
      }
    }
    // Inside a skipped region the new Cond is inactive and already marked taken, so no later #elif
    // or #else in it can become active.
    conds_.push_back(Cond{parent && value, !parent || value, parent, false, d.file, d.line});
    return;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    // Comparing against this frame's cond_depth means an #endif cannot close a conditional opened
    // in the including file.
    if (conds_.size() <= frames_.back().cond_depth) d.Fail("#" + name + " without #if");
    Cond& c = conds_.back();
    if (name == "endif") {
      conds_.pop_back();
      return;
    }
    if (c.else_seen) d.Fail("#" + name + " after #else");
    if (name == "else") {
      c.else_seen = true;
      // #else turns on only when the enclosing region is active and no earlier branch was taken.
      c.active = c.parent_active && !c.taken;
      c.taken = true;
    } else {
      // #elif conditions are evaluated only while no branch has been taken; once taken stays set,
      // so after "#if 1" a true #elif remains off.
      c.active = c.parent_active && !c.taken && EvaluateCondition(d, rest);
      c.taken = c.taken || c.active;
    }
    return;
  }
  // Every directive below is ignored in skipped text, including #error and unknown names.
  if (Skipping()) return;
  if (name == "include") {
    Include(d, rest);
  } else if (name == "define") {
    Define(d, rest);
  } else if (name == "undef") {
    std::string after;
    macros_.erase(SplitWord(rest, &after));
  } else if (name == "pragma") {
    std::string after;
    // The canonical path is stored so Include can later skip the file, whatever relative spelling
    // names it.
    if (SplitWord(rest, &after) == "once") once_.insert(Canonical(frames_.back().path));
    // Other pragmas (code_page, ...) change nothing here: scripts are UTF-8.
  } else if (name == "error") {
    d.Fail("#error " + rest);
  } else if (!name.empty()) {
    d.Fail("unknown directive '#" + name + "'");
  }
}

void Preprocessor::Include(const Token& d, const std::string& rest) {
  if (rest.size() < 2 || !((rest.front() == '"' && rest.find('"', 1) != std::string::npos) ||
                           (rest.front() == '<' && rest.find('>') != std::string::npos))) {
    d.Fail("#include needs \"file\" or <file>");
  }
  char close = rest.front() == '"' ? '"' : '>';
  std::string file = rest.substr(1, rest.find(close, 1) - 1);
  std::optional<std::filesystem::path> path = Resolve(file, d.file, close == '"');
  if (!path) d.Fail("cannot open include file '" + file + "'");
  if (once_.count(Canonical(*path))) return;
  if (frames_.size() >= kMaxIncludeDepth) d.Fail("#include nested too deeply");
  PushFile(*path, d.file, d.line);
}

void Preprocessor::Define(const Token& d, const std::string& rest) {
  std::string body;
  std::string name = SplitWord(rest, &body);
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) d.Fail("#define needs a symbol name");
  // Only a '(' directly after the name marks a function-like macro; "#define X (1)" has a blank,
  // so it defines X as (1).
  if (rest.size() > name.size() && rest[name.size()] == '(') {
    d.Fail("function-like macro '" + name + "' is not supported");
  }
  Macro macro{LexAll(body, d.file, d.line), d.file, d.line};
  auto it = macros_.find(name);
  if (it != macros_.end() && !SameBody(it->second.body, macro.body)) {
    // Two values for one id would make the script and the code disagree.
    d.Fail("'" + name + "' redefined (first defined at " + it->second.file + ":" +
           std::to_string(it->second.line) + ")");
  }
  // An accepted redefinition still stores the new body and its position.
  macros_[name] = std::move(macro);
}

bool Preprocessor::EvaluateCondition(const Token& d, const std::string& rest) {
  std::vector<Token> raw = LexAll(rest, d.file, d.line);
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // defined is replaced before expansion, so its operand is tested as a name rather than
    // replaced by its value.
    if (raw[i].Is(Token::Kind::kIdentifier) && raw[i].text == "defined") {
      bool paren = i + 1 < raw.size() && raw[i + 1].IsPunct('(');
      std::size_t at = i + (paren ? 2 : 1);
      if (at >= raw.size() || !raw[at].Is(Token::Kind::kIdentifier)) d.Fail("defined needs a symbol");
      if (paren && (at + 1 >= raw.size() || !raw[at + 1].IsPunct(')'))) d.Fail("expected ')' after defined(");
      Token v = raw[i];
      v.kind = Token::Kind::kNumber;
      v.number = macros_.count(raw[at].text) ? 1 : 0;
      v.text = std::to_string(v.number);
      tokens.push_back(v);
      // The index moves past the symbol and a closing parenthesis, if any; the loop's ++i then
      // steps beyond them.
      i = at + (paren ? 1 : 0);
      continue;
    }
    std::set<std::string> active;
    std::vector<Token> expanded;
    Expand(raw[i], &active, &expanded);
    for (Token& t : expanded) {
      if (t.Is(Token::Kind::kIdentifier)) {  // as in C, an unknown symbol reads as 0
        t.kind = Token::Kind::kNumber;
        t.number = 0;
      }
      tokens.push_back(t);
    }
  }
  // An empty condition, such as a bare #if, fails.
  if (tokens.empty()) d.Fail("#" + std::string("if needs an expression"));
  std::size_t next = 0;
  TokenStream in([&]() {
    if (next < tokens.size()) return tokens[next++];
    // Past the last token the stream yields end tokens at the directive, so a cut-off expression
    // is reported on the #if line.
    Token end;
    end.file = d.file;
    end.line = d.line;
    return end;
  });
  std::int64_t value = EvaluateExpression(in);
  // Tokens left over after a complete expression fail, for example "#if 1 2".
  if (!in.AtEnd()) in.Peek().Fail("unexpected " + in.Peek().Describe() + " in #if");
  return value != 0;
}

}  // namespace plat::res
