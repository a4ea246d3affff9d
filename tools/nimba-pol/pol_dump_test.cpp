/*
 * Checks both output forms for string, number and binary entries, then runs the built nimba-pol
 * binary to check its exit codes and messages for missing, foreign, empty and unknown input.
 */
#include "tools/nimba-pol/pol_dump.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/temp_dir.h"

namespace {

PolicyEntry Entry(std::string key, std::string name, std::uint32_t type,
                  std::vector<std::uint8_t> data, std::string text = "", std::int32_t number = 0) {
  PolicyEntry e;
  e.key = std::move(key);
  e.valueName = std::move(name);
  e.type = type;
  // The size is always the raw data length, whatever text or number the entry also carries.
  e.size = static_cast<std::uint32_t>(data.size());
  e.data = std::move(data);
  e.text = std::move(text);
  e.number = number;
  return e;
}

// The cases cover a string containing a tab, a number of -1 given next to four 0xFF bytes, and a
// type 3 value whose name holds a newline.
TEST(PolDump, LinesAndJsonByType) {
  struct Case {
    PolicyEntry entry;
    std::string line, json;
  } cases[] = {
      {Entry("Soft\\Pol", "Home", 1, {'a', 0, '\t', 0, 0, 0}, "a\t"),
       "Soft\\\\Pol\tHome\t1\t6\ta\\t",
       R"({"key":"Soft\\Pol","value":"Home","type":1,"size":6,"data":"a\t"})"},
      {Entry("K", "", 4, {0xFF, 0xFF, 0xFF, 0xFF}, "", -1), "K\t\t4\t4\t-1",
       R"({"key":"K","value":"","type":4,"size":4,"data":-1})"},
      {Entry("K", "**del.X\n", 3, {0x5B, 0x00, 0xAB}), "K\t**del.X\\n\t3\t3\t5b00ab",
       R"({"key":"K","value":"**del.X\n","type":3,"size":3,"data":"5b00ab"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPolicyLine(c.entry), c.line);
    EXPECT_EQ(FormatPolicyJson(c.entry), c.json);
  }
}

std::pair<int, std::string> RunTool(const std::string& args) {
  // stderr is merged into the captured output so that the error messages can be checked.
  std::string command = std::string(NIMBA_POL_TOOL) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buf[1024];
  while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  int status = pclose(pipe);
  // Returns the tool's exit code decoded from the pclose status, together with everything it
  // printed.
  return {WEXITSTATUS(status), out};
}

TEST(PolDump, ToolReportsBadFilesClearly) {
  nimba::test::TempDir dir;
  // A path that does not exist gives exit 1.
  auto [code, out] = RunTool("dump " + (dir / "none.pol").string());
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("no such file"), std::string::npos);

  std::tie(code, out) = RunTool("dump " + dir.Write("foreign.pol", "hello").string());
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("no PReg signature"), std::string::npos);

  // An 8-byte file holding only the header gives an empty JSON array and exit 0.
  std::tie(code, out) = RunTool("dump --json " + dir.Write("empty.pol", std::string("PReg\1\0\0\0", 8)).string());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, "[]\n");

  // An unknown command is a usage error, with exit 2.
  std::tie(code, out) = RunTool("frobnicate");
  EXPECT_EQ(code, 2);
}

}  // namespace
