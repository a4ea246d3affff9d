/*
 * Parses registrar scripts into a RegistrationScript tree and expands %NAME% variables in their
 * texts. RgsParser lexes on demand with a one-token lookahead: Lex reads from text_, Peek caches
 * the result in peek_, and Next hands it over. Parse reads root blocks. ParseBody reads keys and
 * val lines up to '}'. ParseKey reads an optional removal flag, a name, an optional default value
 * and an optional body. ParseValue reads a type letter and quoted data. Faults throw through Fail,
 * and ParseRegistrationScript turns the exception into a ScriptError.
 */
#include "platform/resources/registration_script.h"

#include <cctype>

#include "platform/base/text.h"
#include "platform/resources/rc_lexer.h"

namespace plat::res {
namespace {

struct RgsToken {
  // kQuoted carries the text between single quotes with '' undone; kWord carries a bare run; the
  // other kinds are single characters.
  enum class Kind { kEnd, kWord, kQuoted, kOpen, kClose, kEquals } kind = Kind::kEnd;
  std::string text;
  int line = 0;
};

class RgsParser {
 public:
  RgsParser(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {}

  RegistrationScript Parse() {
    RegistrationScript script;
    for (RgsToken t = Next(); t.kind != RgsToken::Kind::kEnd; t = Next()) {
      RegistrationRoot root;
      // A root must be a bare word naming one of the five roots, in short or long form and in any
      // case.
      if (t.kind != RgsToken::Kind::kWord || !RootOf(t.text, &root.root)) {
        Fail(t.line, "expected a root key (HKCR, HKCU, HKLM, HKU, HKCC) but found " + Describe(t));
      }
      RgsToken open = Next();
      if (open.kind != RgsToken::Kind::kOpen) Fail(open.line, "expected '{' after " + t.text);
      // owner is null, so a val directly under a root is refused.
      ParseBody(open.line, &root.keys, nullptr);
      script.roots.push_back(std::move(root));
    }
    return script;
  }

 private:
  [[noreturn]] void Fail(int line, const std::string& reason) const {
    plat::res::Fail(file_, line, reason);
  }

  static std::string Describe(const RgsToken& t) {
    switch (t.kind) {
      case RgsToken::Kind::kEnd: return "end of file";
      case RgsToken::Kind::kOpen: return "'{'";
      case RgsToken::Kind::kClose: return "'}'";
      case RgsToken::Kind::kEquals: return "'='";
      case RgsToken::Kind::kQuoted: return "'" + t.text + "'";
      case RgsToken::Kind::kWord: return "'" + t.text + "'";
    }
    return "";
  }

  static bool RootOf(const std::string& word, RegistryRoot* root) {
    static const struct {
      const char* short_name;
      const char* long_name;
      RegistryRoot root;
    } kRoots[] = {
        {"HKCR", "HKEY_CLASSES_ROOT", RegistryRoot::kClassesRoot},
        {"HKCU", "HKEY_CURRENT_USER", RegistryRoot::kCurrentUser},
        {"HKLM", "HKEY_LOCAL_MACHINE", RegistryRoot::kLocalMachine},
        {"HKU", "HKEY_USERS", RegistryRoot::kUsers},
        {"HKCC", "HKEY_CURRENT_CONFIG", RegistryRoot::kCurrentConfig},
    };
    for (const auto& r : kRoots) {
      if (EqualsNoCase(word, r.short_name) || EqualsNoCase(word, r.long_name)) {
        *root = r.root;
        return true;
      }
    }
    return false;
  }

  // Keys (and, inside a key, `val` lines) up to the closing brace.
  void ParseBody(int open_line, std::vector<RegistrationKey>* keys, RegistrationKey* owner) {
    // Loops until the matching '}', recursing through ParseKey for each nested block. Reaching the
    // end of text names the line of the '{', so an unbalanced brace can be found.
    for (;;) {
      RgsToken t = Next();
      if (t.kind == RgsToken::Kind::kClose) return;
      if (t.kind == RgsToken::Kind::kEnd) {
        Fail(t.line, "missing '}' for the block opened at line " + std::to_string(open_line));
      }
      // Only a bare val is the value keyword; 'val' in quotes is a key name.
      if (t.kind == RgsToken::Kind::kWord && EqualsNoCase(t.text, "val")) {
        if (!owner) Fail(t.line, "a value needs a key; a root key holds keys only");
        RgsToken name = Next();
        if (name.kind != RgsToken::Kind::kWord && name.kind != RgsToken::Kind::kQuoted) {
          Fail(name.line, "expected a value name but found " + Describe(name));
        }
        RgsToken eq = Next();
        if (eq.kind != RgsToken::Kind::kEquals) Fail(eq.line, "expected '=' after val " + name.text);
        AddValue(owner, ParseValue(name.text, name.line));
        continue;
      }
      keys->push_back(ParseKey(t));
    }
  }

  // A flag word applies only when it is bare, so a quoted 'NoRemove' is a key name.
  RegistrationKey ParseKey(RgsToken t) {
    RegistrationKey key;
    if (t.kind == RgsToken::Kind::kWord) {
      bool* flag = EqualsNoCase(t.text, "NoRemove")      ? &key.no_remove
                   : EqualsNoCase(t.text, "ForceRemove") ? &key.force_remove
                   : EqualsNoCase(t.text, "Delete")      ? &key.delete_key
                                                         : nullptr;
      if (flag) {
        *flag = true;
        // After a flag the next token must be the name; a second flag word fails at its own line.
        t = Next();
        if (t.kind == RgsToken::Kind::kWord &&
            (EqualsNoCase(t.text, "NoRemove") || EqualsNoCase(t.text, "ForceRemove") ||
             EqualsNoCase(t.text, "Delete"))) {
          Fail(t.line, "a key takes one of NoRemove, ForceRemove and Delete");
        }
      }
    }
    if (t.kind != RgsToken::Kind::kWord && t.kind != RgsToken::Kind::kQuoted) {
      Fail(t.line, "expected a key name but found " + Describe(t));
    }
    key.name = t.text;
    // Peek, not Next: the token after the name may belong to the parent body (another key or '}'),
    // so it is consumed only when it is '=' or '{'.
    RgsToken after = Peek();
    if (after.kind == RgsToken::Kind::kEquals) {
      Next();
      // The default value has an empty name and is added before any val lines of the body, so it
      // comes first in values.
      AddValue(&key, ParseValue("", after.line));
      after = Peek();
    }
    if (after.kind == RgsToken::Kind::kOpen) {
      Next();
      ParseBody(after.line, &key.subkeys, &key);
    }
    return key;
  }

  void AddValue(RegistrationKey* key, RegistrationValue value) {
    for (const RegistrationValue& v : key->values) {
      // Names compare without case, so val A and val a collide, and two default values collide on
      // their empty names. value_line_ is the line of the name for val, or of '=' for a default
      // value.
      if (EqualsNoCase(v.name, value.name)) {
        Fail(value_line_, (value.name.empty() ? std::string("the default value")
                                              : "value '" + value.name + "'") +
                              " of key '" + key->name + "' is set twice");
      }
    }
    key->values.push_back(std::move(value));
  }

  RegistrationValue ParseValue(const std::string& name, int line) {
    value_line_ = line;
    RegistrationValue v;
    v.name = name;
    // Both tokens are read before either is checked, so an error about the type is reported even
    // when the data is also wrong.
    RgsToken type = Next();
    RgsToken data = Next();
    // The type must be a single bare letter: sz, or a type in quotes, fails here before the letter
    // is examined.
    if (type.kind != RgsToken::Kind::kWord || type.text.size() != 1) {
      Fail(type.line, "expected a value type (s, d or b) but found " + Describe(type));
    }
    if (data.kind != RgsToken::Kind::kQuoted) {
      Fail(data.line, "expected the value in quotes but found " + Describe(data));
    }
    switch (std::tolower(static_cast<unsigned char>(type.text[0]))) {
      case 's':
        v.kind = RegistrationValue::Kind::kString;
        v.text = data.text;
        break;
      case 'd':
        v.kind = RegistrationValue::Kind::kDword;
        // DWORD data go through ParseScriptNumber, so d '0x10' gives 16 and d '010' fails on its
        // leading zero.
        if (!ParseScriptNumber(data.text, &v.dword)) {
          Fail(data.line, "bad number '" + data.text + "'");
        }
        break;
      case 'b':
        v.kind = RegistrationValue::Kind::kBinary;
        if (!ParseHex(data.text, &v.binary)) Fail(data.line, "bad binary value '" + data.text + "'");
        break;
      default:
        Fail(type.line, "unknown value type '" + type.text + "' (expected s, d or b)");
    }
    return v;
  }

  // Whitespace anywhere is ignored and digits are paired in order: '0A 1b' gives bytes 0x0A and
  // 0x1B, an odd count such as 'ABC' fails, and empty data gives no bytes.
  static bool ParseHex(const std::string& text, std::vector<std::uint8_t>* out) {
    std::string digits;
    for (char c : text) {
      if (std::isspace(static_cast<unsigned char>(c))) continue;
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      digits += c;
    }
    if (digits.size() % 2) return false;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
      out->push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return true;
  }

  RgsToken Peek() {
    // Lexes at most once per token: peeked_ keeps the cached token until Next clears it.
    if (!peeked_) {
      peek_ = Lex();
      peeked_ = true;
    }
    return peek_;
  }

  RgsToken Next() {
    RgsToken t = Peek();
    peeked_ = false;
    return t;
  }

  RgsToken Lex() {
    // line_ is advanced only here, so each token's line is the line where it starts.
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    RgsToken t;
    t.line = line_;
    if (pos_ >= text_.size()) return t;
    char c = text_[pos_];
    auto space_or_end = [&](std::size_t at) {
      return at >= text_.size() || std::isspace(static_cast<unsigned char>(text_[at]));
    };
    if (c == '}') {
      ++pos_;
      t.kind = RgsToken::Kind::kClose;
    } else if (c == '{' && space_or_end(pos_ + 1)) {
      ++pos_;
      t.kind = RgsToken::Kind::kOpen;
    } else if (c == '=') {
      ++pos_;
      t.kind = RgsToken::Kind::kEquals;
    } else if (c == '\'') {
      t.kind = RgsToken::Kind::kQuoted;
      ++pos_;
      for (;;) {
        // Quoted text must close on its line. There are no backslash escapes, only '' for a quote,
        // so 'it''s' gives it's.
        if (pos_ >= text_.size() || text_[pos_] == '\n') Fail(t.line, "unterminated string");
        char q = text_[pos_++];
        if (q == '\'') {
          if (pos_ < text_.size() && text_[pos_] == '\'') {  // '' is one quote
            ++pos_;
          } else {
            break;
          }
        }
        t.text += q;
      }
    } else {
      t.kind = RgsToken::Kind::kWord;
      while (!space_or_end(pos_) && text_[pos_] != '=' && text_[pos_] != '\'') t.text += text_[pos_++];
    }
    return t;
  }

  std::string_view text_;
  std::string file_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int value_line_ = 0;
  bool peeked_ = false;
  RgsToken peek_;
};

}  // namespace

bool ParseRegistrationScript(std::string_view text, const std::string& file_name,
                             RegistrationScript* out, ScriptError* error) {
  try {
    *out = RgsParser(text, file_name).Parse();
    return true;
  } catch (const ScriptException& e) {
    if (error) *error = e.error();
    return false;
  } catch (const std::exception& e) {  // out of memory: a fault, never a crash
    if (error) *error = ScriptError{file_name, 0, e.what()};
    return false;
  }
}

// Names are looked up in the map with case, so %module% does not match MODULE.
bool ExpandRegistrationText(std::string_view text,
                            const std::map<std::string, std::string>& variables, std::string* out,
                            std::string* unknown) {
  // out is cleared first, and on failure it keeps the text expanded so far.
  out->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    // The closing '%' is the next one after i: "%A%%B%" reads the name A, then the name B.
    std::size_t end = text.find('%', i + 1);
    if (end == std::string_view::npos) {
      if (unknown) *unknown = "%";
      return false;
    }
    std::string name(text.substr(i + 1, end - i - 1));
    // An empty name comes from %%, which stands for one percent sign: "100%% sure" gives "100%
    // sure".
    if (name.empty()) {
      *out += '%';
    } else {
      auto it = variables.find(name);
      if (it == variables.end()) {
        if (unknown) *unknown = name;
        return false;
      }
      *out += it->second;
    }
    // The loop's ++i then steps past the closing '%'.
    i = end;
  }
  return true;
}

}  // namespace plat::res
