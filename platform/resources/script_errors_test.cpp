// Malformed scripts stop the build with the file, the line and the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/resources/compiler.h"
#include "tests/support/temp_dir.h"

namespace plat::res {
namespace {

// One row of the table. It holds the script written as test.rc, the file and line the error must
// point to, and text the reason must contain. An optional second file can be written in the same
// directory for an include, a bitmap, a registration script or a type library to find.
struct BadScript {
  const char* name;
  const char* script;
  // Compared with only the last component of the reported path, so this is either "test.rc" or the
  // extra file's name.
  const char* file;    // file the fault is reported in
  int line;
  // Matched as a substring. A row may give just the fixed start of a longer message, as the
  // duplicate rows do with "(first defined at".
  const char* reason;  // part of the message
  // The extra file is written only when this is non-null, with extra_text as its content.
  const char* extra_name = nullptr;  // a second file beside the script
  const char* extra_text = nullptr;
};

const BadScript kBadScripts[] = {
    {"unknown resource keyword", "\n100 DIALOGG 0, 0, 10, 10\n", "test.rc", 2, "unknown keyword 'DIALOGG'"},
    {"unknown statement", "FOO\nBEGIN\nEND\n", "test.rc", 1, "unknown keyword 'FOO'"},
    {"unknown control", "1 DIALOG 0,0,9,9\nBEGIN\n  BUTTONX \"x\", 1, 1, 2, 3, 4\nEND\n", "test.rc", 3,
     "unknown keyword 'BUTTONX'"},
    {"unknown menu keyword", "1 MENU\nBEGIN\n  MENUITEMX \"x\", 1\nEND\n", "test.rc", 3,
     "unknown keyword 'MENUITEMX' in a menu"},
    {"unknown dialog statement", "1 DIALOG 0,0,9,9\nCOLOR 3\nBEGIN\nEND\n", "test.rc", 2, "unknown keyword 'COLOR'"},
    {"unterminated string", "STRINGTABLE\nBEGIN\n  1 \"abc\nEND\n", "test.rc", 3, "unterminated string"},
    {"stray character", "1 DIALOG 0,0,9,9\nBEGIN\n  @\nEND\n", "test.rc", 3, "unexpected character '@'"},
    {"stray byte", "\n\xC3\n", "test.rc", 2, "unexpected character '\\xC3'"},
    {"unterminated comment", "/* open\n\n1 MENU BEGIN END\n", "test.rc", 1, "unterminated comment"},
    {"missing file", "\n\n1 BITMAP \"nope.bmp\"\n", "test.rc", 3, "cannot open file 'nope.bmp'"},
    {"missing include", "#include \"nope.h\"\n", "test.rc", 1, "cannot open include file 'nope.h'"},
    {"duplicate dialog", "1 DIALOG 0,0,9,9 BEGIN END\n\n1 DIALOG 0,0,9,9 BEGIN END\n", "test.rc", 3,
     "duplicate id: DIALOG 1 (first defined at"},
    {"duplicate string", "STRINGTABLE\nBEGIN\n  7 \"a\"\nEND\nSTRINGTABLE\nBEGIN\n  7 \"b\"\nEND\n", "test.rc", 7,
     "duplicate id: STRING 7"},
    {"duplicate name", "\"PAGE\" HTML \"page.htm\"\n\"page\" HTML \"page.htm\"\n", "test.rc", 2,
     "duplicate id: HTML \"page\"", "page.htm", "<html></html>"},
    {"undefined control id", "1 DIALOG 0,0,9,9\nBEGIN\n  PUSHBUTTON \"x\", IDC_NOPE, 1, 2, 3, 4\nEND\n", "test.rc", 3,
     "undefined symbol 'IDC_NOPE'"},
    {"undefined resource id", "IDD_NOPE DIALOG 0, 0, 9, 9\nBEGIN\nEND\n", "test.rc", 1, "undefined symbol 'IDD_NOPE'"},
    {"undefined style", "1 DIALOG 0,0,9,9\nSTYLE WS_POPUP | WS_NOPE\nBEGIN\nEND\n", "test.rc", 2,
     "undefined symbol 'WS_NOPE'"},
    {"bad hex number", "1 DIALOG 0x1G, 0, 9, 9 BEGIN END\n", "test.rc", 1, "bad number '0x1G'"},
    {"leading zero", "\n#define IDX 010\n1 DIALOG IDX, 0, 9, 9 BEGIN END\n", "test.rc", 2, "bad number '010'"},
    {"number over 32 bits", "STRINGTABLE BEGIN 99999999999 \"x\" END\n", "test.rc", 1, "bad number '99999999999'"},
    {"string id out of range", "STRINGTABLE BEGIN\n 70000 \"x\"\nEND\n", "test.rc", 2, "string id 70000 is out of range"},
    {"coordinate out of range", "1 DIALOG 0, 40000, 9, 9 BEGIN END\n", "test.rc", 1, "coordinate 40000 is out of range"},
    {"missing END", "1 MENU\nBEGIN\n  MENUITEM \"x\", 1\n", "test.rc", 2, "missing END"},
    {"missing comma", "1 MENU\nBEGIN\n  MENUITEM \"x\" 1\nEND\n", "test.rc", 3, "expected ',' before the command id"},
    {"too many arguments", "1 DIALOG 0,0,9,9\nBEGIN\n  LTEXT \"x\", 1, 1, 2, 3, 4, 0, 0, 5\nEND\n", "test.rc", 3,
     "too many arguments for LTEXT"},
    {"unknown control class", "1 DIALOG 0,0,9,9\nBEGIN\n  CONTROL \"\", 1, FANCY, 0, 1, 2, 3, 4\nEND\n", "test.rc", 3,
     "unknown control class 'FANCY'"},
    {"unsupported menu option", "1 MENU\nBEGIN\n  MENUITEM \"x\", 1, HELP\nEND\n", "test.rc", 3,
     "menu option 'HELP' is not supported"},
    {"unsupported resource type", "1 ACCELERATORS\nBEGIN\nEND\n", "test.rc", 1, "'ACCELERATORS' is not supported"},
    {"text not UTF-8", "STRINGTABLE BEGIN\n 1 \"caf\xE9\"\nEND\n", "test.rc", 2, "not valid UTF-8"},
    {"bitmap that is no image", "1 BITMAP \"page.htm\"\n", "test.rc", 1, "'page.htm' is not a BMP, PNG or GIF image",
     "page.htm", "<html></html>"},
    {"AVI that is no AVI", "1 AVI \"page.htm\"\n", "test.rc", 1, "is not an AVI file", "page.htm", "<html>"},
    {"endif without if", "\n#endif\n", "test.rc", 2, "#endif without #if"},
    {"else after else", "#if 1\n#else\n#else\n#endif\n", "test.rc", 3, "#else after #else"},
    {"unterminated if", "\n#ifdef X\n1 MENU BEGIN END\n", "test.rc", 2, "unterminated #if"},
    {"if left open in a header", "#include \"ids.h\"\n#endif\n", "ids.h", 1, "unterminated #if", "ids.h",
     "#ifndef IDS_H\n#define IDS_H\n"},
    {"unknown directive", "#fancy thing\n", "test.rc", 1, "unknown directive '#fancy'"},
    {"function-like macro", "#define MAKE(x) (x + 1)\n", "test.rc", 1, "function-like macro 'MAKE' is not supported"},
    {"redefined symbol", "#define IDD_X 100\n#define IDD_X 101\n", "test.rc", 2, "'IDD_X' redefined (first defined at"},
    {"error directive", "#if 2 > 1\n#error wrong configuration\n#endif\n", "test.rc", 2, "#error wrong configuration"},
    {"fault in a header", "#include \"ids.h\"\n", "ids.h", 3, "bad number '12a'", "ids.h",
     "#pragma once\n#define A 1\n#define B 12a\n"},
    {"registration: unknown value type", "1 REGISTRY \"r.rgs\"\n", "r.rgs", 5, "unknown value type 'q'", "r.rgs",
     "HKCR\n{\n  Key\n  {\n    val X = q 'a'\n  }\n}\n"},
    {"registration: unterminated string", "1 REGISTRY \"r.rgs\"\n", "r.rgs", 2, "unterminated string", "r.rgs",
     "HKCR\n{ Key = s 'open\n}\n"},
    {"registration: missing brace", "1 REGISTRY \"r.rgs\"\n", "r.rgs", 4, "missing '}' for the block opened at line 2",
     "r.rgs", "HKLM\n{\n  Software\n"},
    {"registration: bad root", "1 REGISTRY \"r.rgs\"\n", "r.rgs", 1, "expected a root key", "r.rgs", "HKXX\n{\n}\n"},
    {"registration: bad dword", "1 REGISTRY \"r.rgs\"\n", "r.rgs", 1, "bad number 'ten'", "r.rgs",
     "HKCR { K { val N = d 'ten' } }\n"},
    {"registration: value set twice", "1 REGISTRY \"r.rgs\"\n", "r.rgs", 3, "value 'n' of key 'K' is set twice",
     "r.rgs", "HKCR { K {\n val N = s 'a'\n val n = s 'b'\n} }\n"},
    {"registration: value at the root", "1 REGISTRY \"r.rgs\"\n", "r.rgs", 2, "a root key holds keys only", "r.rgs",
     "HKCR {\n val N = s 'a'\n}\n"},
    {"type library: undefined interface", "1 TYPELIB \"t.idl\"\n", "t.idl", 4, "undefined interface 'IMissing'",
     "t.idl",
     "[uuid(8E9A1C2B-3D4F-4A5B-9C6D-7E8F9A0B1C2D)] library L {\n"
     "  [uuid(6B29FC40-CA47-1067-B31D-00DD010662DA)] coclass C\n  {\n    interface IMissing;\n  };\n};\n"},
    {"type library: dual without IDispatch", "1 TYPELIB \"t.idl\"\n", "t.idl", 2, "must derive from IDispatch", "t.idl",
     "[object, uuid(1D0A8D4A-7C3B-4E2A-9F10-2B3C4D5E6F70), dual]\ninterface I : IUnknown {};\n"
     "[uuid(8E9A1C2B-3D4F-4A5B-9C6D-7E8F9A0B1C2D)] library L {};\n"},
    {"type library: bad uuid", "1 TYPELIB \"t.idl\"\n", "t.idl", 1, "bad uuid '1234'", "t.idl",
     "[uuid(1234)] library L {};\n"},
    {"type library: no uuid", "1 TYPELIB \"t.idl\"\n", "t.idl", 2, "'L' has no uuid", "t.idl",
     "[helpstring(\"x\")]\nlibrary L {};\n"},
    {"type library: duplicate uuid", "1 TYPELIB \"t.idl\"\n", "t.idl", 2, "duplicate uuid", "t.idl",
     "[uuid(8E9A1C2B-3D4F-4A5B-9C6D-7E8F9A0B1C2D)] library L {\n"
     "[uuid(8E9A1C2B-3D4F-4A5B-9C6D-7E8F9A0B1C2D)] coclass C { interface IUnknown; };\n};\n"},
    {"type library: unknown attribute", "1 TYPELIB \"t.idl\"\n", "t.idl", 1, "unknown attribute 'shiny' for a library",
     "t.idl", "[uuid(8E9A1C2B-3D4F-4A5B-9C6D-7E8F9A0B1C2D), shiny] library L {};\n"},
    {"type library: unsupported construct", "1 TYPELIB \"t.idl\"\n", "t.idl", 2, "unsupported construct 'typedef'",
     "t.idl", "[uuid(8E9A1C2B-3D4F-4A5B-9C6D-7E8F9A0B1C2D)] library L {\ntypedef int X;\n};\n"},
};

// GoogleTest finds this overload by argument-dependent lookup. When a case fails, it prints the
// row's name instead of the struct's raw bytes.
void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }

// The fixture is empty; each instantiated test gets one kBadScripts row through GetParam.
class ScriptErrors : public ::testing::TestWithParam<BadScript> {};

// A single fault stops the whole compile. Resources that parsed before it are not returned either:
// in "duplicate dialog" the first DIALOG is valid, yet resources must be empty.
TEST_P(ScriptErrors, StopWithFileLineAndReason) {
  const BadScript& c = GetParam();
  nimba::test::TempDir dir;
  std::filesystem::path script = dir.Write("test.rc", c.script);
  // The extra file goes into the same temporary directory as the script.
  if (c.extra_name) dir.Write(c.extra_name, c.extra_text);
  // The empty options give no include folders and no defines, so "#include \"nope.h\"" has nowhere
  // else to be found.
  CompileResult result = CompileResourceScript(script, {});
  ASSERT_FALSE(result.ok);
  // Only the file name is compared, because the temporary directory's path changes from run to
  // run.
  EXPECT_EQ(std::filesystem::path(result.error.file).filename().string(), c.file);
  EXPECT_EQ(result.error.line, c.line);
  // When the substring is missing, the whole "file:line: reason" text is printed to show what came
  // instead.
  EXPECT_NE(result.error.reason.find(c.reason), std::string::npos) << result.error.ToString();
  EXPECT_TRUE(result.resources.empty());
}

// Test names may hold only letters, digits and underscores, so every other character of the row
// name becomes '_'. For example, "registration: bad root" becomes "registration__bad_root". The
// row names must stay distinct once mapped, since GoogleTest rejects duplicate test names.
INSTANTIATE_TEST_SUITE_P(Table, ScriptErrors, ::testing::ValuesIn(kBadScripts),
                         [](const ::testing::TestParamInfo<BadScript>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             // The cast avoids passing a negative char to isalnum, which is
                             // undefined.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

TEST(ScriptCompiler, AMissingScriptIsReportedWithoutALine) {
  CompileResult result = CompileResourceScript("/nonexistent/none.rc", {});
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.error.ToString(), "/nonexistent/none.rc: cannot open file '/nonexistent/none.rc'");
}

// ids.h is not beside src/test.rc, so the angle include can succeed only through the include
// folder given in the options. FROM_BUILD, defined with an empty value, must make "#ifdef
// FROM_BUILD" true.
TEST(ScriptCompiler, IncludeFoldersAndDefinesComeFromTheOptions) {
  nimba::test::TempDir dir;
  dir.Write("inc/ids.h", "#define IDS_HELLO 5\n");
  std::filesystem::path script = dir.Write("src/test.rc",
                                           "#include <ids.h>\n"
                                           "#ifdef FROM_BUILD\n"
                                           "STRINGTABLE BEGIN IDS_HELLO \"hello\" END\n"
                                           "#endif\n");
  // The options hold the include folder list first, then the name and value pairs of the defines.
  CompileResult result = CompileResourceScript(script, {{dir.path() / "inc"}, {{"FROM_BUILD", ""}}});
  ASSERT_TRUE(result.ok) << result.error.ToString();
  ASSERT_EQ(result.resources.size(), 1u);
  EXPECT_EQ(result.resources[0].payload, "hello");
  // Both the script and the included header count as dependencies, with the header second.
  ASSERT_EQ(result.dependencies.size(), 2u);
  EXPECT_EQ(std::filesystem::path(result.dependencies[1]).filename(), "ids.h");
}

// The build tool itself: the message on stderr, a non-zero exit, and no output left behind.
TEST(NimbaRc, FailsWithTheMessageOnStderrAndWritesNothing) {
  // NIMBA_RC_PATH gives the tool's path from the build. Each path is single-quoted for the shell,
  // and "2>" sends stderr to err.txt so the message can be compared exactly.
  nimba::test::TempDir dir;
  std::filesystem::path script = dir.Write("bad.rc", "STRINGTABLE\nBEGIN\n  1 \"open\nEND\n");
  std::filesystem::path out = dir / "out.cpp";
  std::filesystem::path err = dir / "err.txt";
  std::string command = std::string(NIMBA_RC_PATH) + " -o '" + out.string() + "' '" + script.string() +
                        "' 2>'" + err.string() + "'";
  int status = std::system(command.c_str());
  EXPECT_NE(status, 0);
  EXPECT_EQ(dir.Read("err.txt"), script.string() + ":3: unterminated string\n");
  // A failed run must leave no output file behind.
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(NimbaRc, WritesTheSourceAndTheDependencyFile) {
  nimba::test::TempDir dir;
  dir.Write("ids.h", "#define IDS_X 1\n");
  std::filesystem::path script = dir.Write("good.rc", "#include \"ids.h\"\nSTRINGTABLE BEGIN IDS_X \"x\" END\n");
  // The space in the output directory tests escaping in the dependency file.
  std::filesystem::path out = dir / "out dir" / "res.cpp";
  std::filesystem::create_directories(out.parent_path());
  std::string command = std::string(NIMBA_RC_PATH) + " --depfile '" + (dir / "res.d").string() + "' -o '" +
                        out.string() + "' '" + script.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string source = dir.Read("out dir/res.cpp");
  // The generated source must export the resource array under a C name, with default visibility
  // and marked used, so it can be found by that name.
  EXPECT_NE(source.find("extern \"C\" __attribute__((visibility(\"default\"), used)) const unsigned char "
                        "nimba_resources[]"),
            std::string::npos);
  std::string depfile = dir.Read("res.d");
  EXPECT_EQ(depfile.rfind((dir.path() / "out\\ dir" / "res.cpp").string() + ":", 0), 0u) << depfile;
  // The script and the header it includes must both be listed as prerequisites.
  EXPECT_NE(depfile.find("good.rc"), std::string::npos);
  EXPECT_NE(depfile.find("ids.h"), std::string::npos);
}

}  // namespace
}  // namespace plat::res
