// nimba-gpo search: a criteria file read as the dialog's rows, the GPOs found in the dialog's
// order, and the errors a bad file or a missing option give.
#include <fstream>
#include <nlohmann/json.hpp>

#include "tools/nimba-gpo/nimba_gpo_fixture.h"

namespace nimba::gpo {
namespace {

class NimbaGpoSearchTest : public NimbaGpoTest {
 protected:
  std::string Criteria(const std::string& text) {
    const std::string file = (home_.path() / "criteria.txt").string();
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
};

TEST_F(NimbaGpoSearchTest, NamesAndRegistryCriteriaListTheGposFound) {
  struct Case {
    const char* criteria;
    const char* expected;
  } cases[] = {
      {"GPO Name\t\t\t\t\tKiosk*\tAND\n", "Kiosk Lockdown (Pilot)\n"},
      // Typed text is matched as text: parentheses do not change the directory filter.
      {"GPO Name\t\t\t\t\tKiosk Lockdown (Pilot)\tAND\n", "Kiosk Lockdown (Pilot)\n"},
      {"GPO Name\t\t\t\t\t*)(objectClass=*\tAND\n", ""},
      {"GPO GUID\t\t\t\t\t{9F3B2C74-0A6E-4F19-B8D3-5C2E1A7F4D06}\tAND\n", "Kiosk Lockdown (Pilot)\n"},
  };
  for (const Case& c : cases) {
    const ToolResult r = Run({"search", "--criteria", Criteria(c.criteria)});
    EXPECT_EQ(r.status, 0) << c.criteria << r.err;
    EXPECT_EQ(r.out, c.expected) << c.criteria;
  }

  const ToolResult json = Run({"--json", "search", "--criteria", Criteria("Registry\tUser\t*\t*\t==\t*\tAND\n")});
  ASSERT_EQ(json.status, 0) << json.err;
  std::vector<std::string> names;
  for (const auto& hit : nlohmann::json::parse(json.out)) names.push_back(hit["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Headquarters User Environment", "Branch Office Policy",
                                             "Kiosk Lockdown (Pilot)"}));
}

TEST_F(NimbaGpoSearchTest, AMissingOptionIsAUsageErrorAndABadFileAFailure) {
  EXPECT_EQ(Run({"search"}).status, 2);
  EXPECT_EQ(Run({"search", "--criteria", (home_.path() / "nowhere.txt").string()}).status, 1);
  const ToolResult bad = Run({"search", "--criteria", Criteria("Nonsense\n")});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("criteria.txt"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace nimba::gpo
