/*
 * Turns the token stream from a Preprocessor into a list of compiled resources, in the order they
 * appear in the script. Parse walks the top-level statements: it skips LANGUAGE, sends STRINGTABLE
 * to ParseStringTable and sends everything else to ParseResource, which reads an id and then
 * branches on the type token. Resources that name a file are resolved and read through the
 * preprocessor, which also records them as dependencies. Their bytes are then checked against the
 * resource type, or parsed as a registration script or type library, before being encoded. Every
 * resource goes through Add, whose seen_ list rejects a repeated type and id pair. A fault ends
 * the parse with the file and line of the token that caused it.
 */
#include "platform/resources/script_parser.h"

#include <fstream>
#include <span>
#include <sstream>

#include "platform/base/text.h"
#include "platform/resources/expression.h"
#include "platform/resources/media_type.h"
#include "platform/resources/resource_codec.h"
#include "platform/base/text.h"

namespace plat::res {
namespace {

// Keywords that begin or type a statement; an id written as one of these is a slip.
constexpr const char* kStatementKeywords[] = {
    "STRINGTABLE", "MENU", "DIALOG", "DIALOGEX", "BITMAP", "ICON", "HTML", "AVI", "REGISTRY",
    "TYPELIB", "LANGUAGE", "BEGIN", "END", "MENUITEM", "POPUP", "CONTROL", "CAPTION", "STYLE",
};

// Classic types this compiler does not build.
constexpr const char* kUnsupportedTypes[] = {
    "ACCELERATORS", "VERSIONINFO", "CURSOR", "FONT", "MENUEX", "RCDATA", "MESSAGETABLE",
    "TOOLBAR", "DLGINIT", "TEXTINCLUDE", "DLGINCLUDE", "PLUGPLAY", "VXD", "ANICURSOR", "ANIICON",
};

// Memory options of 16-bit scripts: accepted and meaningless here.
constexpr const char* kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                          "PURE",    "IMPURE",     "SHARED", "NONSHARED"};

// The span lets any of the constant keyword arrays above be passed directly. Matching is left to
// Token::IsKeyword.
bool IsAnyKeyword(const Token& t, std::span<const char* const> words) {
  for (const char* w : words) {
    if (t.IsKeyword(w)) return true;
  }
  return false;
}

// The whole file is copied in binary mode, so the bytes are unchanged. A failed open leaves
// failbit set on in, so *ok is false. An empty file that opens yields empty bytes with *ok true,
// because inserting rdbuf never touches in's state.
std::string ReadFileBytes(const std::filesystem::path& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *ok = static_cast<bool>(in) || in.eof();
  return bytes.str();
}

// Text files named by a script must be UTF-8; the line of the first bad byte is reported.
void RequireUtf8(const std::string& text, const std::string& file) {
  int line = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      if (!plat::IsValidUtf8(std::string_view(text).substr(start, i - start))) {
        Fail(file, line, "text is not valid UTF-8");
      }
      ++line;
      start = i + 1;
    }
  }
}

}  // namespace

// in_ gets each token from pp.Next() only when it needs one, so pp must outlive the parser.
ScriptParser::ScriptParser(Preprocessor& pp) : pp_(pp), in_([&pp]() { return pp.Next(); }) {}

std::vector<CompiledResource> ScriptParser::Parse() {
  while (!in_.AtEnd()) {
    if (in_.Peek().IsKeyword("LANGUAGE")) {
      // Resources of one module share one language here; the statement is accepted as written.
      SkipCommonOption();
    } else if (in_.Peek().IsKeyword("STRINGTABLE")) {
      ParseStringTable();
    } else {
      ParseResource();
    }
  }
  return std::move(out_);
}

// Built-in type words are tried first, then the unsupported list, and any other word is then taken
// as a custom type. A custom type is accepted only if a quoted file name follows any memory
// options. So in "100 DIALOGG 0, 0, 10, 10" a number follows, and the result is "unknown keyword
// 'DIALOGG'". AVI, REGISTRY and TYPELIB also go through that word branch, under their upper-case
// names.
void ScriptParser::ParseResource() {
  ResourceId name = ParseName();
  Token type = in_.Take();
  if (type.Is(Token::Kind::kIdentifier)) {
    if (type.IsKeyword("MENU")) return ParseMenu(name);
    if (type.IsKeyword("DIALOG")) return ParseDialog(name, false);
    if (type.IsKeyword("DIALOGEX")) return ParseDialog(name, true);
    if (type.IsKeyword("BITMAP")) return ParseFileResource(resource_type::kBitmap, name, type);
    if (type.IsKeyword("ICON")) return ParseFileResource(resource_type::kIcon, name, type);
    if (type.IsKeyword("HTML")) return ParseFileResource(resource_type::kHtml, name, type);
    if (type.IsKeyword("STRINGTABLE")) type.Fail("STRINGTABLE takes no id");
    if (IsAnyKeyword(type, kUnsupportedTypes)) {
      type.Fail("resource type '" + type.text + "' is not supported");
    }
    // Any other word types a resource of the script's own kind, which must name a file.
    SkipMemoryOptions();
    if (!in_.Peek().Is(Token::Kind::kString)) type.Fail("unknown keyword '" + type.text + "'");
    return ParseFileResource(ToUpper(type.text), name, type);
  }
  if (type.Is(Token::Kind::kString)) {
    if (type.value.empty()) type.Fail("empty resource type name");
    return ParseFileResource(type.value, name, type);
  }
  // Numeric types must be in 1..65535. Menu, dialog and string types are refused here because
  // their content is written inline, not read from a file.
  if (type.Is(Token::Kind::kNumber)) {
    std::uint32_t n = static_cast<std::uint32_t>(CheckRange(type.number, 1, 0xFFFF, type, "resource type"));
    if (n == resource_type::kMenu || n == resource_type::kDialog || n == resource_type::kString) {
      type.Fail("resource type " + std::to_string(n) + " needs its own statement");
    }
    return ParseFileResource(n, name, type);
  }
  type.Fail("expected a resource type but found " + type.Describe());
}

// A quoted name must not be empty, and a bare word is always refused. Anything else is evaluated
// as an expression and must give an id in 1..65535.
ResourceId ScriptParser::ParseName() {
  const Token& t = in_.Peek();
  if (t.Is(Token::Kind::kString)) {
    Token name = in_.Take();
    if (name.value.empty()) name.Fail("empty resource name");
    return name.value;
  }
  if (t.Is(Token::Kind::kIdentifier)) {
    // Macros are already replaced: a word here is a slip, an unknown statement or an id
    // that no header defines. Classic compilers turned the last into a name; that hides a
    // missing #include until run time, so it is refused.
    if (IsAnyKeyword(t, kStatementKeywords)) t.Fail("expected a resource id but found '" + t.text + "'");
    // One token of lookahead tells the two cases apart. In "IDD_NOPE DIALOG" a type word follows,
    // so IDD_NOPE is an undefined id. In "FOO\nBEGIN", FOO is an unknown statement.
    const Token& next = in_.Peek(1);
    if (next.Is(Token::Kind::kIdentifier) && !next.IsKeyword("BEGIN")) {
      t.Fail("undefined symbol '" + t.text + "' (quote a resource name: \"" + t.text + "\")");
    }
    t.Fail("unknown keyword '" + t.text + "'");
  }
  // The Peek reference is copied because EvaluateExpression consumes the token it refers to. The
  // copy keeps the location for CheckRange's message.
  Token where = t;
  return static_cast<std::uint32_t>(CheckRange(EvaluateExpression(in_), 1, 0xFFFF, where, "resource id"));
}

// Unlike resource ids, string ids may be 0. Each string becomes its own STRING resource keyed by
// its id, so the same id in two separate tables is still a duplicate. The comma after the id is
// optional.
void ScriptParser::ParseStringTable() {
  in_.Take();
  SkipMemoryOptions();
  // LANGUAGE, CHARACTERISTICS and VERSION may come in any order and any number before BEGIN.
  while (SkipCommonOption()) {
  }
  Token begin = ExpectBegin("STRINGTABLE");
  while (!AtBlockEnd(begin, "STRINGTABLE")) {
    Token where = in_.Peek();
    auto id = static_cast<std::uint32_t>(CheckRange(EvaluateExpression(in_), 0, 0xFFFF, where, "string id"));
    in_.TakeIf(',');
    std::string text = ParseText("the string");
    Add(resource_type::kString, id, where, std::move(text));
  }
}

void ScriptParser::ParseFileResource(const ResourceId& type, const ResourceId& name,
                                     const Token& type_token) {
  SkipMemoryOptions();
  Token file = in_.Take();
  if (!file.Is(Token::Kind::kString)) {
    file.Fail("expected a file name in quotes but found " + file.Describe());
  }
  // The name is resolved against the file whose token named it, so a name inside an included
  // header is looked up from there.
  std::optional<std::filesystem::path> path = pp_.Resolve(file.value, file.file);
  if (!path) file.Fail("cannot open file '" + file.value + "'");
  bool ok = false;
  std::string bytes = ReadFileBytes(*path, &ok);
  if (!ok) file.Fail("cannot read file '" + file.value + "'");
  // A dependency is recorded only after the file has been read.
  pp_.NoteDependency(*path);
  std::string shown = path->string();
  std::string media = MediaTypeOf(bytes, file.value);
  std::string payload;
  // Registration scripts and type libraries report faults in their own file, using the resolved
  // path; that is why the tests expect r.rgs or t.idl. They must pass the UTF-8 check first, so a
  // bad byte is reported by line before any parsing starts.
  if (SameResourceId(type, resource_type::kRegistry)) {
    RequireUtf8(bytes, shown);
    RegistrationScript script;
    ScriptError error;
    if (!ParseRegistrationScript(bytes, shown, &script, &error)) throw ScriptException(error);
    payload = EncodeRegistrationScript(script);
  } else if (SameResourceId(type, resource_type::kTypeLib)) {
    RequireUtf8(bytes, shown);
    TypeLibrary library;
    ScriptError error;
    if (!ParseTypeLibrary(bytes, shown, &library, &error)) throw ScriptException(error);
    payload = EncodeTypeLibrary(library);
  } else {
    // The media type is taken from the bytes together with the name. An HTML file named as a
    // BITMAP is therefore refused even though any file could be encoded.
    if (SameResourceId(type, resource_type::kBitmap) && media != media_type::kBmp &&
        media != media_type::kPng && media != media_type::kGif) {
      file.Fail("'" + file.value + "' is not a BMP, PNG or GIF image");
    }
    if (SameResourceId(type, resource_type::kIcon) && media != media_type::kIcon &&
        media != media_type::kPng) {
      file.Fail("'" + file.value + "' is not an icon (.ico) or PNG image");
    }
    if (SameResourceId(type, resource_type::kAvi) && media != media_type::kAvi) {
      file.Fail("'" + file.value + "' is not an AVI file");
    }
    payload = EncodeFile(media, bytes);
  }
  Add(type, name, type_token, std::move(payload));
}

// what names the expected item in the error message. Adjacent quoted strings are joined, so "a"
// "b" becomes "ab".
std::string ScriptParser::ParseText(const char* what) {
  if (!in_.Peek().Is(Token::Kind::kString)) {
    in_.Peek().Fail(std::string("expected ") + what + " in quotes but found " + in_.Peek().Describe());
  }
  std::string text;
  while (in_.Peek().Is(Token::Kind::kString)) text += in_.Take().value;  // "a" "b" is "ab"
  return text;
}

// Coordinates must fit a signed 16-bit value, so 40000 is refused.
std::int32_t ScriptParser::ParseCoordinate() {
  Token where = in_.Peek();
  return static_cast<std::int32_t>(CheckRange(EvaluateExpression(in_), -32768, 32767, where, "coordinate"));
}

// -1 is accepted and stored as 0xFFFF, so both spellings give the same id.
std::uint32_t ScriptParser::ParseControlId() {
  Token where = in_.Peek();
  std::int64_t id = CheckRange(EvaluateExpression(in_), -1, 0xFFFF, where, "control id");
  return id < 0 ? 0xFFFF : static_cast<std::uint32_t>(id);
}

void ScriptParser::SkipMemoryOptions() {
  while (IsAnyKeyword(in_.Peek(), kMemoryOptions)) in_.Take();
}

// Returns true only when it has consumed an option, which lets callers loop until none is left.
// The option values are evaluated for syntax and then dropped.
bool ScriptParser::SkipCommonOption() {
  if (in_.TakeKeywordIf("LANGUAGE")) {
    EvaluateExpression(in_);
    in_.Expect(',', "',' between the language and the sublanguage");
    EvaluateExpression(in_);
    return true;
  }
  if (in_.TakeKeywordIf("CHARACTERISTICS") || in_.TakeKeywordIf("VERSION")) {
    EvaluateExpression(in_);
    return true;
  }
  return false;
}

// BEGIN and '{' are interchangeable. The opening token is returned so that AtBlockEnd can report
// an unclosed block at the line where it began.
Token ScriptParser::ExpectBegin(const std::string& owner) {
  const Token& t = in_.Peek();
  if (!t.IsKeyword("BEGIN") && !t.IsPunct('{')) {
    t.Fail("expected BEGIN or '{' for " + owner + " but found " + t.Describe());
  }
  return in_.Take();
}

// END or '}' closes a block whichever of the two opened it, and the closing token is consumed.
// Running out of tokens reports the fault at the opening token.
bool ScriptParser::AtBlockEnd(const Token& begin, const std::string& owner) {
  const Token& t = in_.Peek();
  if (t.Is(Token::Kind::kEnd)) {
    begin.Fail("missing END for " + owner + " (the block opened here is not closed)");
  }
  if (t.IsKeyword("END") || t.IsPunct('}')) {
    in_.Take();
    return true;
  }
  return false;
}

// seen_ is scanned in full on each call. The first definition's file and line are kept so the
// duplicate message can point back to them.
void ScriptParser::Add(const ResourceId& type, const ResourceId& name, const Token& where,
                       std::string payload) {
  for (const Seen& s : seen_) {
    if (SameResourceId(s.type, type) && SameResourceId(s.name, name)) {
      where.Fail("duplicate id: " + DescribeResource(type, name) + " (first defined at " + s.file +
                 ":" + std::to_string(s.line) + ")");
    }
  }
  seen_.push_back(Seen{type, name, where.file, where.line});
  out_.push_back(CompiledResource{type, name, std::move(payload)});
}

}  // namespace plat::res
