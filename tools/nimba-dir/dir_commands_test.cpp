/*
 * Drives RunNimbaDir in the same process with captured streams and checks exit codes, output and
 * error text. Before each test the fixture creates corp.example served by DC1 in `first_`.
 * `second_` serves as a separate home for a round trip through export and import. The tests cover
 * LDIF output from show and search, an import that must order parents itself, an export
 * re-imported into a new directory and compared record by record, and the code, message and prefix
 * of each error path.
 */
#include "tools/nimba-dir/dir_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/support/temp_dir.h"
#include "tools/nimba-dir/ldif.h"

namespace nimba::dir {
namespace {

struct Result {
  int code;
  std::string out;
  std::string err;
};

// `args` excludes the program name, as RunNimbaDir expects.
Result RunTool(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int code = RunNimbaDir(args, out, err);
  return {code, out.str(), err.str()};
}

// The records of an LDIF text, each as its text, so two exports can be compared as sets.
std::set<std::string> Records(const std::string& ldif) {
  std::vector<LdifRecord> records;
  std::string error;
  EXPECT_TRUE(ParseLdif(ldif, &records, &error)) << error;
  std::set<std::string> out;
  // Parsing and reformatting makes equal entries equal as text however they were folded. The set
  // removes the order of the records.
  for (const auto& record : records) out.insert(FormatLdif(record.entry));
  return out;
}

class NimbaDirTest : public ::testing::Test {
 protected:
  // Every test starts from this domain. The error cases depend on it, because creating DC1 a
  // second time must fail.
  void SetUp() override {
    const Result r = RunTool({"--home", first_.str(), "create", "corp.example", "--flat", "CORP",
                          "--controller", "DC1"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  // It is declared before the temp folders, so it is destroyed after them.
  nimba::test::ScopedNimbaHome scope_;  // restores NIMBA_HOME after --home changed it
  nimba::test::TempDir first_;
  nimba::test::TempDir second_;
};

TEST_F(NimbaDirTest, ShowAndSearchPrintLdif) {
  Result r = RunTool({"--home", first_.str(), "show", "CN=Administrator,CN=Users,DC=corp,DC=example"});
  ASSERT_EQ(r.code, 0) << r.err;
  // An rfind starting at position 0 checks that the output begins with this dn line.
  EXPECT_EQ(r.out.rfind("dn: CN=Administrator,CN=Users,DC=corp,DC=example\n", 0), 0u);
  // The double colon shows that the GUID was written in base64.
  EXPECT_NE(r.out.find("objectGUID:: "), std::string::npos);
  EXPECT_NE(r.out.find("sAMAccountName: Administrator\n"), std::string::npos);

  r = RunTool({"--home", first_.str(), "search", "--scope", "one", "CN=Users,DC=corp,DC=example",
           "(&(objectClass=group)(cn=Domain A*))", "cn"});
  ASSERT_EQ(r.code, 0) << r.err;
  // One scope level below CN=Users with only cn requested, exactly one group matches "Domain A*".
  // It is printed as its dn, its cn and the blank line that ends the record.
  EXPECT_EQ(r.out,
            "dn: CN=Domain Admins,CN=Users,DC=corp,DC=example\ncn: Domain Admins\n\n");
}

TEST_F(NimbaDirTest, ExportImportedIntoANewDirectoryGivesTheSameObjects) {
  // Some content beyond the standard one, including an attribute the schema does not know.
  const std::string extra =
      "dn: OU=Sales,DC=corp,DC=example\n"
      "objectClass: top\nobjectClass: organizationalUnit\n"
      "gPLink: [LDAP://CN={31B2F340-016D-11D2-945F-00C04FB984F9},CN=Policies,CN=System,DC=corp,"
      "DC=example;0]\n"
      "msDS-Unknown:: AP8=\n\n"
      "dn: CN=Ann,OU=Sales,DC=corp,DC=example\n"  // a child listed before its parent is fine too
      "objectClass: user\ndisplayName: Ann\n\n";
  std::vector<LdifRecord> check;
  std::string reversed;
  {
    // Children first in the file: the import orders parents first itself.
    const auto split = extra.find("dn: CN=Ann");
    // Moves the Ann record in front of the Sales record it belongs to.
    reversed = extra.substr(split) + extra.substr(0, split);
  }
  const auto input = first_.Write("extra.ldif", reversed);
  Result r = RunTool({"--home", first_.str(), "import", input.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // Both records were accepted, because the import put Sales first.
  EXPECT_EQ(r.out, "imported 2 entries\n");

  const Result exported = RunTool({"--home", first_.str(), "export", "DC=corp,DC=example"});
  ASSERT_EQ(exported.code, 0) << exported.err;
  const auto file = first_.Write("all.ldif", exported.out);

  r = RunTool({"--home", second_.str(), "create", "corp.example", "--flat", "CORP", "--controller",
           "DC1"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = RunTool({"--home", second_.str(), "import", file.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const Result again = RunTool({"--home", second_.str(), "export", "DC=corp,DC=example"});
  ASSERT_EQ(again.code, 0) << again.err;
  // The second export must hold the same records as the first, regardless of the order they came
  // in.
  EXPECT_EQ(Records(again.out), Records(exported.out));
}

TEST_F(NimbaDirTest, ErrorsExitNonZeroWithAClearMessage) {
  const auto bad_ldif = first_.Write("bad.ldif", "dn: CN=x,DC=corp,DC=example\nbroken line\n");
  // Used with --server DC1, so this entry from another domain reaches the corp.example backend.
  const auto outside = first_.Write("outside.ldif", "dn: CN=x,DC=other,DC=test\nobjectClass: user\n");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  const std::string home = first_.str();
  const Case cases[] = {
      {{}, 2, "no command given"},
      {{"--home", home, "frobnicate"}, 2, "unknown command frobnicate"},
      {{"--home", home, "create", "corp.example"}, 2, "create needs --flat and --controller"},
      {{"--home", home, "create", "corp.example", "--flat", "X", "--controller", "DC1"}, 1,
       "a controller named DC1 is already configured"},
      {{"--home", home, "create", "../../etc", "--flat", "X", "--controller", "DC9"}, 1,
       "\"../../etc\" is not a valid DNS domain name"},
      {{"--home", home, "import", bad_ldif.string()}, 1, "line 2: expected"},
      {{"--home", home, "import", (first_.path() / "missing.ldif").string()}, 1,
       "cannot open the file"},
      {{"--home", home, "import", "--server", "DC1", outside.string()}, 1,
       "is not in the domain DC=corp,DC=example"},
      {{"--home", home, "search", "DC=corp,DC=example", "(cn=a"}, 1, "invalid filter"},
      {{"--home", home, "search", "--scope", "deep", "DC=corp,DC=example", "(cn=a)"}, 2,
       "--scope is base, one or sub"},
      {{"--home", home, "show", "CN=Nobody,DC=corp,DC=example"}, 1, "no such object"},
      {{"--home", home, "show", "CN=,DC=corp"}, 1, "is not a valid name"},
      {{"--home", home, "show", "--server", "NOPE", "DC=corp,DC=example"}, 1,
       "cannot reach \"NOPE\""},
  };
  for (const Case& c : cases) {
    const Result r = RunTool(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Each failure, usage errors included, starts with the tool's prefix.
    EXPECT_EQ(r.err.rfind("nimba-dir: ", 0), 0u);
  }
}

}  // namespace
}  // namespace nimba::dir
