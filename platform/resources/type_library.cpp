/*
 * Parses the text description of a type library into a TypeLibrary. IdlParser keeps one token of
 * lookahead in cur_: Parse walks top-level imports, interfaces and the single library, and each
 * construct first collects its bracketed attributes, then checks them against its own allowed set.
 * known_ maps each described interface to its base, so references, base names and dual checks can
 * see only interfaces described earlier; uuids_ rejects a uuid used twice anywhere in the
 * description. ParseTypeLibrary turns any failure into a ScriptError.
 */
#include "platform/resources/type_library.h"

#include <map>
#include <set>

#include "platform/base/text.h"
#include "platform/resources/rc_lexer.h"

namespace plat::res {
namespace {

// One bracketed attribute; raw is parsed later by whichever construct uses it, and where gives
// faults a file and line.
struct Attribute {
  std::string name;
  std::string raw;   // text inside the parentheses, as written
  Token where;
};

// The only base names accepted without being described first.
bool IsBuiltinInterface(std::string_view name) { return name == "IUnknown" || name == "IDispatch"; }

class IdlParser {
 public:
  IdlParser(std::string_view text, const std::string& file)
      : lexer_(std::string(text), file, 1, /*directives=*/false) {
    Advance();
  }

  // Top-level attributes are read before the keyword is checked, so they attach to the library or
  // interface that follows; an import's file name is read and dropped.
  TypeLibrary Parse() {
    bool have_library = false;
    while (!cur_.Is(Token::Kind::kEnd)) {
      if (cur_.IsKeyword("import")) {
        Advance();
        Expect(Token::Kind::kString, "a file name after import");
        ExpectPunct(';');
        continue;
      }
      std::vector<Attribute> attrs = ParseAttributes();
      if (cur_.IsKeyword("library")) {
        if (have_library) cur_.Fail("a description holds one library");
        have_library = true;
        ParseLibrary(attrs);
      } else if (cur_.IsKeyword("interface")) {
        ParseInterface(attrs);
      } else {
        Unsupported();
      }
    }
    // A description made only of imports and interfaces fails here at the end.
    if (!have_library) cur_.Fail("no library in the type library description");
    return std::move(lib_);
  }

 private:
  void Advance() { cur_ = lexer_.Next(); }

  // An identifier is reported as an unsupported construct, any other token by its description;
  // both paths fail, so the function never returns.
  [[noreturn]] void Unsupported() {
    if (cur_.Is(Token::Kind::kIdentifier)) cur_.Fail("unsupported construct '" + cur_.text + "'");
    cur_.Fail("unexpected " + cur_.Describe());
  }

  // Returns the consumed token so callers keep its text, value and location.
  Token Expect(Token::Kind kind, const char* what) {
    if (!cur_.Is(kind)) cur_.Fail(std::string("expected ") + what + " but found " + cur_.Describe());
    Token t = cur_;
    Advance();
    return t;
  }

  void ExpectPunct(char c) {
    if (!cur_.IsPunct(c)) cur_.Fail(std::string("expected '") + c + "' but found " + cur_.Describe());
    Advance();
  }

  // The ';' after a closing '}' is optional.
  void SkipSemicolon() {
    if (cur_.IsPunct(';')) Advance();
  }

  // Without '[' the list is empty; "[id(1), hidden]" gives {id, "1"} and {hidden, ""}. "[]" fails,
  // since an identifier must come first.
  std::vector<Attribute> ParseAttributes() {
    std::vector<Attribute> attrs;
    if (!cur_.IsPunct('[')) return attrs;
    Advance();
    for (;;) {
      Token name = Expect(Token::Kind::kIdentifier, "an attribute");
      Attribute a{name.text, "", name};
      if (cur_.IsPunct('(')) {
        // The lexer stands just after '(': read the argument as written.
        a.raw = lexer_.ReadRawParenthesized();
        // ReadRawParenthesized moves the lexer past the raw text, so Advance loads the token after
        // it into cur_.
        Advance();
      }
      attrs.push_back(std::move(a));
      if (cur_.IsPunct(']')) break;
      ExpectPunct(',');
    }
    // Consumes the ']'.
    Advance();
    return attrs;
  }

  // Fails at the first attribute not in the allowed set, pointing at that attribute; an attribute
  // given twice is not rejected here.
  static void CheckAllowed(const std::vector<Attribute>& attrs, std::set<std::string> allowed,
                           const char* what) {
    for (const Attribute& a : attrs) {
      if (!allowed.count(a.name)) a.where.Fail("unknown attribute '" + a.name + "' for " + what);
    }
  }

  // Returns the first match, so a repeated attribute's later copies are ignored.
  static const Attribute* Find(const std::vector<Attribute>& attrs, const char* name) {
    for (const Attribute& a : attrs) {
      if (a.name == name) return &a;
    }
    return nullptr;
  }

  // The raw text must begin and end with a quote; it is lexed again with a fresh lexer at the
  // attribute's file and line, and anything after the one string token fails.
  static std::string Unquote(const Attribute& a) {
    const std::string& r = a.raw;
    if (r.size() < 2 || r.front() != '"' || r.back() != '"') {
      a.where.Fail(a.name + " needs a quoted text");
    }
    // Decode escapes the way script strings are decoded.
    RcLexer lexer(r, a.where.file, a.where.line, false);
    Token t = lexer.Next();
    if (!t.Is(Token::Kind::kString) || !lexer.Next().Is(Token::Kind::kEnd)) {
      a.where.Fail(a.name + " needs one quoted text");
    }
    return t.value;
  }

  // A missing uuid fails at the owner's keyword; quotes are optional, so uuid("x") and uuid(x)
  // both become "{x}" for Guid::Parse.
  Guid RequireUuid(const std::vector<Attribute>& attrs, const Token& owner, const std::string& name) {
    const Attribute* a = Find(attrs, "uuid");
    if (!a) owner.Fail("'" + name + "' has no uuid");
    std::string text = a->raw;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    std::optional<Guid> g = Guid::Parse("{" + text + "}");
    if (!g) a->where.Fail("bad uuid '" + a->raw + "'");
    // uuids_ spans the library, interfaces and coclasses, so no two of them may share a uuid.
    if (!uuids_.insert(*g).second) a->where.Fail("duplicate uuid '" + a->raw + "'");
    return *g;
  }

  // No helpstring gives an empty help text.
  std::string Help(const std::vector<Attribute>& attrs) {
    const Attribute* a = Find(attrs, "helpstring");
    return a ? Unquote(*a) : std::string();
  }

  // Attributes are checked before the name is read; the body takes importlib lines, coclasses and
  // interfaces until '}', and reaching the end of input first fails.
  void ParseLibrary(const std::vector<Attribute>& attrs) {
    Token keyword = cur_;
    Advance();
    CheckAllowed(attrs, {"uuid", "version", "helpstring", "lcid"}, "a library");
    lib_.name = Expect(Token::Kind::kIdentifier, "the library name").text;
    lib_.uuid = RequireUuid(attrs, keyword, lib_.name);
    lib_.help = Help(attrs);
    if (const Attribute* v = Find(attrs, "version")) ParseVersion(*v);
    if (const Attribute* l = Find(attrs, "lcid")) {
      // lcid is read as a script number from the raw text.
      if (!ParseScriptNumber(l->raw, &lib_.lcid)) l->where.Fail("bad number '" + l->raw + "'");
    }
    ExpectPunct('{');
    while (!cur_.IsPunct('}')) {
      if (cur_.Is(Token::Kind::kEnd)) cur_.Fail("missing '}' at the end of library " + lib_.name);
      if (cur_.IsKeyword("importlib")) {
        Advance();
        ExpectPunct('(');
        lib_.imports.push_back(Expect(Token::Kind::kString, "a file name").value);
        ExpectPunct(')');
        ExpectPunct(';');
        continue;
      }
      std::vector<Attribute> item_attrs = ParseAttributes();
      if (cur_.IsKeyword("coclass")) {
        ParseCoclass(item_attrs);
      } else if (cur_.IsKeyword("interface")) {
        ParseInterface(item_attrs);
      } else {
        Unsupported();
      }
    }
    Advance();
    SkipSemicolon();
  }

  // "1.5" gives 1 and 5, "2" gives 2 and 0; each part must parse and stay at most 0xFFFF to fit
  // the 16-bit fields.
  void ParseVersion(const Attribute& a) {
    std::string major = a.raw, minor = "0";
    if (std::size_t dot = a.raw.find('.'); dot != std::string::npos) {
      major = a.raw.substr(0, dot);
      minor = a.raw.substr(dot + 1);
    }
    std::uint32_t mj, mn;
    if (!ParseScriptNumber(major, &mj) || !ParseScriptNumber(minor, &mn) || mj > 0xFFFF || mn > 0xFFFF) {
      a.where.Fail("bad version '" + a.raw + "'");
    }
    lib_.major_version = static_cast<std::uint16_t>(mj);
    lib_.minor_version = static_cast<std::uint16_t>(mn);
  }

  // "interface Name;" only refers to an interface described earlier and adds nothing; any other
  // form is a full description with a base and a body.
  void ParseInterface(const std::vector<Attribute>& attrs) {
    Token keyword = cur_;
    Advance();
    Token name = Expect(Token::Kind::kIdentifier, "the interface name");
    if (cur_.IsPunct(';')) {  // a reference to an interface described before the library
      if (!attrs.empty()) name.Fail("a reference to interface '" + name.text + "' takes no attributes");
      if (!known_.count(name.text)) name.Fail("undefined interface '" + name.text + "'");
      Advance();
      return;
    }
    CheckAllowed(attrs,
                 {"object", "uuid", "dual", "oleautomation", "helpstring", "pointer_default", "hidden",
                  "nonextensible"},
                 "an interface");
    // known_ is filled only after the body (below), so "interface I : I" fails as undefined and a
    // name can be described once.
    if (known_.count(name.text)) name.Fail("interface '" + name.text + "' is described twice");
    TypeInterface itf;
    itf.name = name.text;
    itf.uuid = RequireUuid(attrs, keyword, name.text);
    itf.help = Help(attrs);
    itf.dual = Find(attrs, "dual") != nullptr;
    itf.oleautomation = Find(attrs, "oleautomation") != nullptr;
    itf.hidden = Find(attrs, "hidden") != nullptr;
    itf.nonextensible = Find(attrs, "nonextensible") != nullptr;
    ExpectPunct(':');
    Token base = Expect(Token::Kind::kIdentifier, "the base interface");
    // The base must be IUnknown, IDispatch or an interface described earlier.
    if (!IsBuiltinInterface(base.text) && !known_.count(base.text)) {
      base.Fail("undefined interface '" + base.text + "'");
    }
    itf.base = base.text;
    // A dual interface must reach IDispatch through its chain of bases.
    if (itf.dual && !DerivesFromDispatch(itf.base)) {
      name.Fail("dual interface '" + itf.name + "' must derive from IDispatch");
    }
    ExpectPunct('{');
    while (!cur_.IsPunct('}')) {
      if (cur_.Is(Token::Kind::kEnd)) cur_.Fail("missing '}' at the end of interface " + itf.name);
      itf.methods.push_back(ParseMethod());
    }
    Advance();
    SkipSemicolon();
    // Recording the interface only now makes it usable as a base or reference by later interfaces
    // and coclasses.
    known_[itf.name] = itf.base;
    lib_.interfaces.push_back(std::move(itf));
  }

  // Follows bases through known_: with IB : IA and IA : IDispatch, IB goes to IA, then to
  // IDispatch, giving true; IUnknown is not in known_, so a chain ending there gives false. Bases
  // must already be known when added, so no cycle can form.
  bool DerivesFromDispatch(const std::string& name) const {
    for (std::string n = name;;) {
      if (n == "IDispatch") return true;
      auto it = known_.find(n);
      if (it == known_.end()) return false;
      n = it->second;
    }
  }

  // Identifiers and '*' up to '(' form the declaration; the last word is the name and the rest is
  // the return type.
  TypeMethod ParseMethod() {
    std::vector<Attribute> attrs = ParseAttributes();
    CheckAllowed(attrs, {"id", "helpstring", "propget", "propput", "propputref", "hidden"}, "a method");
    TypeMethod m;
    std::vector<Token> words;
    while (!cur_.IsPunct('(')) {
      if (!cur_.Is(Token::Kind::kIdentifier) && !cur_.IsPunct('*')) {
        cur_.Fail("expected a method declaration but found " + cur_.Describe());
      }
      words.push_back(cur_);
      Advance();
    }
    // At least two words are needed, and the name must be an identifier, not '*'.
    if (words.size() < 2 || !words.back().Is(Token::Kind::kIdentifier)) {
      cur_.Fail("a method needs a return type and a name");
    }
    m.name = words.back().text;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      // A blank goes before each word except '*': "unsigned long * Foo" gives return type
      // "unsigned long*".
      if (!m.return_type.empty() && !words[i].IsPunct('*')) m.return_type += ' ';
      m.return_type += words[i].text;
    }
    // Parameters are read as raw text; Advance then loads the token after ')'.
    std::string params = lexer_.ReadRawParenthesized();
    Advance();
    ExpectPunct(';');
    m.params = SplitParams(params);
    m.help = Help(attrs);
    // Each present kind overwrites the one before, so with several given, propputref wins over
    // propput and propput over propget.
    if (Find(attrs, "propget")) m.kind = TypeMethod::Kind::kPropGet;
    if (Find(attrs, "propput")) m.kind = TypeMethod::Kind::kPropPut;
    if (Find(attrs, "propputref")) m.kind = TypeMethod::Kind::kPropPutRef;
    if (const Attribute* id = Find(attrs, "id")) {
      std::uint32_t v;
      if (!ParseScriptNumber(id->raw, &v)) id->where.Fail("bad number '" + id->raw + "'");
      // The number is parsed unsigned and converted to 32 bits signed, so values above 0x7FFFFFFF
      // come out negative.
      m.dispid = static_cast<std::int32_t>(v);
    }
    return m;
  }

  // Splits on commas outside brackets and parentheses: "[out, retval] long* c, [in] BSTR s" gives
  // two parameters.
  static std::vector<std::string> SplitParams(const std::string& raw) {
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    auto flush = [&]() {
      std::string p;
      for (char c : cur) {  // one blank between words, none at the ends
        bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (space) {
          // Whitespace runs become one blank, none at the start, and trailing blanks are trimmed
          // below.
          if (!p.empty() && p.back() != ' ') p += ' ';
        } else {
          p += c;
        }
      }
      while (!p.empty() && p.back() == ' ') p.pop_back();
      // Empty pieces and "void" are dropped, so both "()" and "(void)" give no parameters.
      if (!p.empty() && p != "void") out.push_back(p);
      cur.clear();
    };
    for (char c : raw) {
      if (c == '[' || c == '(') ++depth;
      if (c == ']' || c == ')') --depth;
      if (c == ',' && depth == 0) {
        flush();
      } else {
        cur += c;
      }
    }
    flush();
    return out;
  }

  // Coclass names are checked for duplicates against those already parsed; each member is
  // "interface Name;" with optional [default] and [source], naming IUnknown, IDispatch or an
  // interface described earlier.
  void ParseCoclass(const std::vector<Attribute>& attrs) {
    Token keyword = cur_;
    Advance();
    CheckAllowed(attrs, {"uuid", "helpstring"}, "a coclass");
    TypeCoclass cls;
    Token name = Expect(Token::Kind::kIdentifier, "the coclass name");
    for (const TypeCoclass& other : lib_.coclasses) {
      if (other.name == name.text) name.Fail("coclass '" + name.text + "' is described twice");
    }
    cls.name = name.text;
    cls.uuid = RequireUuid(attrs, keyword, cls.name);
    cls.help = Help(attrs);
    ExpectPunct('{');
    while (!cur_.IsPunct('}')) {
      if (cur_.Is(Token::Kind::kEnd)) cur_.Fail("missing '}' at the end of coclass " + cls.name);
      std::vector<Attribute> member_attrs = ParseAttributes();
      CheckAllowed(member_attrs, {"default", "source"}, "a coclass interface");
      if (!cur_.IsKeyword("interface")) {
        cur_.Fail("expected 'interface' but found " + cur_.Describe());
      }
      Advance();
      Token itf = Expect(Token::Kind::kIdentifier, "an interface name");
      if (!IsBuiltinInterface(itf.text) && !known_.count(itf.text)) {
        itf.Fail("undefined interface '" + itf.text + "'");
      }
      ExpectPunct(';');
      cls.interfaces.push_back(CoclassInterface{itf.text, Find(member_attrs, "default") != nullptr,
                                                Find(member_attrs, "source") != nullptr});
    }
    Advance();
    SkipSemicolon();
    lib_.coclasses.push_back(std::move(cls));
  }

  RcLexer lexer_;
  Token cur_;
  TypeLibrary lib_;
  // Filled in description order; only names here, plus the two built-ins, can be bases or
  // references.
  std::map<std::string, std::string> known_;  // described interface -> its base
  // Every uuid taken so far.
  std::set<Guid> uuids_;
};

}  // namespace

// Linear search; returns the first interface with that name, or null.
const TypeInterface* TypeLibrary::FindInterface(std::string_view name) const {
  for (const TypeInterface& i : interfaces) {
    if (i.name == name) return &i;
  }
  return nullptr;
}

// Linear search by uuid; returns null when no coclass has it.
const TypeCoclass* TypeLibrary::FindCoclass(const Guid& clsid) const {
  for (const TypeCoclass& c : coclasses) {
    if (c.uuid == clsid) return &c;
  }
  return nullptr;
}

bool ParseTypeLibrary(std::string_view text, const std::string& file_name, TypeLibrary* out,
                      ScriptError* error) {
  try {
    *out = IdlParser(text, file_name).Parse();
    return true;
  } catch (const ScriptException& e) {
    if (error) *error = e.error();
    return false;
  } catch (const std::exception& e) {  // out of memory: a fault, never a crash
    if (error) *error = ScriptError{file_name, 0, e.what()};
    return false;
  }
}

}  // namespace plat::res
