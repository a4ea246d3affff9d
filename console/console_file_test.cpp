/*
 * Tests the console file format with GoogleTest. One case writes two snap-ins, one with a stream
 * of bytes 0, 1 and 255 and one with none, to a temporary directory and checks they read back the
 * same, the stateless one still without a stream. The other feeds ParseConsoleFile a table of
 * malformed texts, checking each refusal's reason by substring, and then that a missing file gives
 * STG_E_FILENOTFOUND.
 */
#include "console/console_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace mconsole {
namespace {

using plat::MakeGuid;

TEST(ConsoleFile, RoundTripsSnapinsAndTheirStreams) {
  ConsoleFileContent content;
  content.snapins.push_back({MakeGuid("{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100001}"), "Sample", std::vector<std::uint8_t>{0, 1, 255}});
  content.snapins.push_back({MakeGuid("{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100002}"), "Stateless", std::nullopt});
  nimba::test::TempDir dir;
  const auto file = dir / "a.msc";
  ASSERT_EQ(WriteConsoleFile(file, content), S_OK);
  ConsoleFileContent read;
  std::string error;
  ASSERT_EQ(ReadConsoleFile(file, &read, &error), S_OK) << error;
  ASSERT_EQ(read.snapins.size(), 2u);
  EXPECT_EQ(read.snapins[0].clsid, content.snapins[0].clsid);
  EXPECT_EQ(read.snapins[0].name, "Sample");
  EXPECT_EQ(read.snapins[0].stream, content.snapins[0].stream);
  EXPECT_FALSE(read.snapins[1].stream.has_value());
}

TEST(ConsoleFile, RefusesAnythingButAConsoleFileAndSaysWhy) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"not json", "not valid JSON"},
      {"[]", "not valid JSON"},
      {R"({"format": "other", "version": 1, "snapins": []})", "not a console file"},
      {R"({"format": "nimba-console", "version": 2, "snapins": []})", "version"},
      {R"({"format": "nimba-console", "version": 1})", "lists no snap-ins"},
      {R"({"format": "nimba-console", "version": 1, "snapins": [7]})", "not an object"},
      {R"({"format": "nimba-console", "version": 1, "snapins": [{"clsid": "{x}"}]})", "no valid class id"},
      {R"({"format": "nimba-console", "version": 1, "snapins": [{"clsid": "{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100001}", "stream": "***"}]})",
       "damaged"},
  };
  for (const auto& c : cases) {
    ConsoleFileContent content;
    // Preloaded with one entry so the size check below can show that a refused parse wrote nothing
    // into content.
    content.snapins.resize(1);
    std::string error;
    EXPECT_FALSE(ParseConsoleFile(c.text, &content, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    EXPECT_EQ(content.snapins.size(), 1u) << "left as it was";
  }
  ConsoleFileContent content;
  std::string error;
  nimba::test::TempDir dir;
  EXPECT_EQ(ReadConsoleFile(dir / "missing.msc", &content, &error), STG_E_FILENOTFOUND);
}

}  // namespace
}  // namespace mconsole
