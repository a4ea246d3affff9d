/*
 * Tests IniDocument on literal files. It reads a template with duplicate sections and quoted
 * values, and compares a table of edits byte for byte after Serialize. It also round-trips
 * UTF-16LE, invalid bytes and a UTF-8 byte-order mark.
 */
#include "platform/files/ini_document.h"

#include <gtest/gtest.h>

#include "platform/base/text.h"

namespace plat::files {
namespace {

using Lines = std::vector<std::string>;

// A UTF-16LE file with its byte-order mark.
std::string Utf16Le(std::string_view utf8) {
  // Each UTF-16 unit is written low byte first after the mark.
  std::string out = "\xFF\xFE";
  for (char16_t u : Utf8ToUtf16(utf8)) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

// Holds a leading comment, blanks around a key and value, a quoted value, a blank line and a line
// without "=". It ends with a second, lower-case System Access section whose key must stay hidden.
constexpr std::string_view kTemplate =
    "; security template\r\n"
    "[Unicode]\r\n"
    "Unicode=yes\r\n"
    "[System Access]\r\n"
    "  MinimumPasswordAge = 1  \r\n"
    "PasswordComplexity=\"quoted value\"\r\n"
    "\r\n"
    "[File Security]\r\n"
    "\"%SystemRoot%\\x\",2,\"D:PAR(A;;GA;;;BA)\"\r\n"
    "; not returned\r\n"
    "[system access]\r\n"
    "Hidden=1\r\n";

TEST(IniDocument, ReadsAsTheProfileFunctions) {
  IniDocument doc = IniDocument::Parse(kTemplate);
  EXPECT_EQ(doc.SectionNames(), Lines({"Unicode", "System Access", "File Security"}));
  EXPECT_EQ(doc.Value("SYSTEM ACCESS", "minimumpasswordage"), "1");
  EXPECT_EQ(doc.Value("System Access", "PasswordComplexity"), "\"quoted value\"");
  EXPECT_EQ(doc.Value("System Access", "Hidden"), std::nullopt);  // only the first section counts
  EXPECT_EQ(doc.Value("Nope", "x"), std::nullopt);
  EXPECT_EQ(doc.SectionLines("system access"),
            Lines({"MinimumPasswordAge=1", "PasswordComplexity=\"quoted value\""}));
  // That line has no '=' and keeps its ';' characters, since only a leading ';' makes a comment.
  EXPECT_EQ(doc.SectionLines("File Security"), Lines({"\"%SystemRoot%\\x\",2,\"D:PAR(A;;GA;;;BA)\""}));
  EXPECT_EQ(doc.SectionLines("Missing"), std::nullopt);
  EXPECT_EQ(UnquoteValue("\"a b\""), "a b");
  EXPECT_EQ(UnquoteValue("'a'"), "a");
  EXPECT_EQ(UnquoteValue("\"a'"), "\"a'");
  EXPECT_EQ(UnquoteValue("\""), "\"");
}

TEST(IniDocument, EditsChangeOnlyWhatTheyTouch) {
  // Each case parses `before`, runs one edit and expects `after` exactly; the empty file's case
  // expects new lines to end in CRLF.
  struct Case {
    const char* name;
    std::string before;
    void (*edit)(IniDocument&);
    std::string after;
  } cases[] = {
      {"value replaced, spacing and key case kept", "[S]\r\n  Key = old\r\nodd line\r\n",
       [](IniDocument& d) { d.SetValue("s", "KEY", "new"); }, "[S]\r\n  Key = new\r\nodd line\r\n"},
      {"new key after the last entry, before blanks and comments",
       "[A]\nx=1\nodd\n\n; about B\n[B]\n", [](IniDocument& d) { d.SetValue("a", "y", "2"); },
       "[A]\nx=1\nodd\ny=2\n\n; about B\n[B]\n"},
      {"new section at the end of a file without a final line end", "[A]\r\nx=1",
       [](IniDocument& d) { d.SetValue("New", "k", "v"); }, "[A]\r\nx=1\r\n[New]\r\nk=v\r\n"},
      {"new file gets CRLF", "", [](IniDocument& d) { d.SetValue("General", "Version", "1"); },
       "[General]\r\nVersion=1\r\n"},
      {"key deleted, odd lines and comments stay", "[S]\n;c\na=1\nodd\nA=2\nb=3\n",
       [](IniDocument& d) { d.DeleteKey("s", "a"); }, "[S]\n;c\nodd\nb=3\n"},
      {"every section of the name deleted", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n",
       [](IniDocument& d) { d.DeleteSection("A"); }, "[B]\ny=2\n"},
      {"section replaced, trailing comment kept", "[A]\nx=1\n;mid\nodd\n\n;next\n[B]\n",
       [](IniDocument& d) {
         Lines lines = {"p=1", "\"q\",2"};
         // Lower-case "a" still finds [A]. Everything from x=1 through "odd", the last bare line,
         // is replaced, including ";mid"; the blank line and ";next" after it stay.
         d.ReplaceSection("a", lines);
       },
       "[A]\np=1\n\"q\",2\n\n;next\n[B]\n"},
      {"missing section written at the end", "[A]\n",
       [](IniDocument& d) {
         Lines lines = {"k=v"};
         // With no section B, the header and its lines are appended after the file's last line.
         d.ReplaceSection("B", lines);
       },
       "[A]\n[B]\nk=v\n"},
      {"same value leaves the line's bytes", "[S]\nk = v \n",
       [](IniDocument& d) { d.SetValue("S", "k", "v "); }, "[S]\nk = v \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniDocument doc = IniDocument::Parse(c.before);
    c.edit(doc);
    EXPECT_EQ(doc.Serialize(), c.after);
  }
}

TEST(IniDocument, Utf16FilesRoundTripByteForByte) {
  std::string bytes = Utf16Le(std::string(kTemplate));
  // A lone surrogate in a line that is not edited must survive as it was.
  bytes += std::string("\x00\xD8", 2) + Utf16Le("=odd\r\n").substr(2);
  IniDocument doc = IniDocument::Parse(bytes);
  EXPECT_EQ(doc.encoding(), TextEncoding::kUtf16Le);
  // Parsing and serializing without an edit gives back the same bytes.
  EXPECT_EQ(doc.Serialize(), bytes);
  EXPECT_EQ(doc.Value("System Access", "MinimumPasswordAge"), "1");

  doc.SetValue("System Access", "MinimumPasswordAge", "2");
  std::string expected = bytes;
  std::string from = Utf16Le("  MinimumPasswordAge = 1  ").substr(2);
  std::string to = Utf16Le("  MinimumPasswordAge = 2").substr(2);
  // Only that line's units change: it keeps the text before the value and loses the trailing
  // blanks.
  expected.replace(expected.find(from), from.size(), to);
  EXPECT_EQ(doc.Serialize(), expected);
}

TEST(IniDocument, InvalidBytesNeverLoseOtherLines) {
  const std::string bytes = "[A]\nbad=\xC3\x28\xFF\nk=1\n\xFE\xFE\n";
  IniDocument doc = IniDocument::Parse(bytes);
  doc.SetValue("A", "k", "2");
  // Only the k line changes; the lines holding invalid bytes come back as they were.
  EXPECT_EQ(doc.Serialize(), "[A]\nbad=\xC3\x28\xFF\nk=2\n\xFE\xFE\n");
  // An odd byte at the end of a UTF-16 file stays too.
  std::string odd = Utf16Le("[A]\r\nk=1\r\n") + "\x41";
  IniDocument doc16 = IniDocument::Parse(odd);
  EXPECT_EQ(doc16.Serialize(), odd);
  EXPECT_EQ(doc16.Value("a", "K"), "1");
  // Until a line goes after it: then it would shift every later unit by a byte, and it goes.
  doc16.SetValue("B", "n", "2");
  const IniDocument back = IniDocument::Parse(doc16.Serialize());
  EXPECT_EQ(back.Value("A", "k"), "1");
  EXPECT_EQ(back.Value("B", "n"), "2");
}

TEST(IniDocument, KeepsUtf8ByteOrderMark) {
  IniDocument doc = IniDocument::Parse("\xEF\xBB\xBF[A]\nk=1\n");
  EXPECT_EQ(doc.Value("A", "k"), "1");
  doc.SetValue("A", "k", "2");
  // The mark stays in front after an edit.
  EXPECT_EQ(doc.Serialize(), "\xEF\xBB\xBF[A]\nk=2\n");
}

}  // namespace
}  // namespace plat::files
