// The command line itself: help, usage errors, GPO and container arguments, list and show.
#include <nlohmann/json.hpp>

#include "platform/base/text.h"
#include "tools/nimba-gpo/nimba_gpo_fixture.h"

namespace nimba::gpo {
namespace {

// GUIDs of two demo-domain GPOs that the tests below look for.
constexpr const char* kSalesBrowser = "{C47E0A19-5D62-4B8F-93A7-1E0B6D4C2F58}";
constexpr const char* kBranchOffices = "{E6F1A382-4C97-4D0B-8E25-9A3B7C0D1F62}";

TEST_F(NimbaGpoTest, ListShowsEveryGpoWithItsVersionsStatusAndLinks) {
  const ToolResult r = Run({"list"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(LineStartingWith(r.out, "GUID"), "GUID\tNAME\tCOMPUTER\tUSER\tSTATUS\tLINKS");
  // Nine newlines: one for the header and one for each of the eight GPOs.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 9);  // the header and eight GPOs
  EXPECT_EQ(LineStartingWith(r.out, "{5A1C3E27"),
            "{5A1C3E27-8B4D-4F02-9C61-3E7D2B8A0F14}\tCorp Security Baseline\t2\t0\tenabled\t"
            "corp.example (enforced); corp.example/Servers; corp.example/Workstations");
  EXPECT_EQ(LineStartingWith(r.out, "{E6F1A382"),
            "{E6F1A382-4C97-4D0B-8E25-9A3B7C0D1F62}\tBranch Office Policy\t1\t1\tenabled\t"
            "corp.example/Branch Offices; corp.example/Branch Offices/Osaka (enforced, disabled)");
  EXPECT_EQ(LineStartingWith(r.out, "{2B9D4F61"),
            "{2B9D4F61-7E08-4A3C-B5D2-8C1F0E6A9B47}\tEngineering Workstations\t2\t0\t"
            "user settings disabled\tcorp.example/Headquarters/Engineering (disabled)");
  EXPECT_EQ(LineStartingWith(r.out, "{9F3B2C74"),
            "{9F3B2C74-0A6E-4F19-B8D3-5C2E1A7F4D06}\tKiosk Lockdown (Pilot)\t0\t1\tenabled\t");

  const ToolResult json = Run({"list", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto all = nlohmann::json::parse(json.out);
  ASSERT_EQ(all.size(), 8u);
  const auto branch = std::find_if(all.begin(), all.end(), [](const auto& g) { return g["guid"] == kBranchOffices; });
  ASSERT_NE(branch, all.end());
  EXPECT_EQ((*branch)["name"], "Branch Office Policy");
  // Osaka is the second link because "corp.example/Branch Offices" sorts before its own child.
  EXPECT_EQ((*branch)["links"][1],
            (nlohmann::json{{"container", "corp.example/Branch Offices/Osaka"},
                            {"dn", "OU=Osaka,OU=Branch Offices,DC=corp,DC=example"},
                            {"enforced", true},
                            {"disabled", true}}));
}

TEST_F(NimbaGpoTest, ShowFindsAGpoByGuidInAnyCaseOrByNameWithoutRegardToCase) {
  // The GUID argument matches whatever its letter case.
  const ToolResult by_guid = Run({"show", plat::ToLower(kSalesBrowser)});
  ASSERT_EQ(by_guid.status, 0) << by_guid.err;
  EXPECT_EQ(LineStartingWith(by_guid.out, "Name:"), "Name:                Sales Browser Settings");
  EXPECT_EQ(LineStartingWith(by_guid.out, "Folder:"),
            "Folder:              \\\\corp.example\\sysvol\\corp.example\\Policies\\" + std::string(kSalesBrowser));
  EXPECT_EQ(LineStartingWith(by_guid.out, "Links:"), "Links:               corp.example/Headquarters/Sales");
  EXPECT_NE(LineStartingWith(by_guid.out, "User extensions:"), "User extensions:     ");

  const ToolResult by_name = Run({"show", "sales browser SETTINGS"});
  ASSERT_EQ(by_name.status, 0) << by_name.err;
  // A name lookup that ignores case reaches the same GPO, and show prints the identical text.
  EXPECT_EQ(by_name.out, by_guid.out);

  // --json also works before the verb. show's JSON carries the extension lists that list's JSON
  // leaves out.
  const ToolResult json = Run({"--json", "show", "Kiosk Lockdown (Pilot)"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto kiosk = nlohmann::json::parse(json.out);
  EXPECT_EQ(kiosk["guid"], "{9F3B2C74-0A6E-4F19-B8D3-5C2E1A7F4D06}");
  EXPECT_EQ(kiosk["links"], nlohmann::json::array());
  EXPECT_EQ(kiosk["computerExtensions"], "");
  EXPECT_NE(kiosk["userExtensions"], "");
}

TEST_F(NimbaGpoTest, ANameTwoGposShareIsRefusedWithTheirGuids) {
  // A second GPO under the same name, made as any other tool would.
  plat::com::ComPtr<plat::gp::IGroupPolicyObject> twin;
  ASSERT_EQ(plat::gp::CreateGroupPolicyObject(&twin), S_OK);
  // The twin is made through the Group Policy object interface, not through nimba-gpo, on the same
  // controller with the same display name.
  ASSERT_EQ(twin->New(u"LDAP://DC1", u"Sales Browser Settings", 0), S_OK);
  char16_t name[64] = {};
  // GetName fills the buffer with the new GPO's GUID, which the error must list next to
  // kSalesBrowser.
  ASSERT_EQ(twin->GetName(name, 64), S_OK);
  const std::string twin_guid = plat::Utf16ToUtf8(name);

  const ToolResult r = Run({"show", "Sales Browser Settings"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"Sales Browser Settings\" names 2 GPOs; give one of their GUIDs: "), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(kSalesBrowser), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(twin_guid), std::string::npos) << r.err;
  // Even an ambiguity is a single-line failure, with no usage text.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

  // Either twin can still be reached by its GUID.
  EXPECT_EQ(Run({"show", twin_guid}).status, 0);
}

TEST_F(NimbaGpoTest, FailuresExitWithOneLineAndUsageErrorsWithTwo) {
  nimba::test::TempDir empty_home;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* reason;
  };
  const Case cases[] = {
      {{}, 2, "no verb given"},
      {{"frobnicate"}, 2, "unknown verb \"frobnicate\""},
      {{"show"}, 2, "show takes GPO"},
      {{"show", "a", "b"}, 2, "show takes GPO"},
      {{"list", "extra"}, 2, "list takes no arguments"},
      {{"list", "--enforced"}, 2, "unknown option --enforced for list"},
      {{"list", "--server"}, 2, "--server needs a value"},
      {{"list", "--json=yes"}, 2, "--json takes no value"},
      {{"help", "frobnicate"}, 2, "unknown verb \"frobnicate\""},
      {{"show", ""}, 2, "a GPO is named by its {GUID} or its display name, not by an empty text"},
      {{"show", "No Such Policy"}, 1, "no GPO named \"No Such Policy\" in corp.example"},
      {{"show", "{00000000-1111-2222-3333-444444444444}"}, 1,
       "no GPO {00000000-1111-2222-3333-444444444444} in corp.example"},
      // Braces around what is not a GUID make a name, and a filter's syntax stays text.
      {{"show", "{not a guid}"}, 1, "no GPO named \"{not a guid}\""},
      {{"show", "*)(cn=*"}, 1, "no GPO named \"*)(cn=*\""},
      {{"list", "--server", "NOPE"}, 1, "no controller or domain named \"NOPE\" is configured"},
      {{"list", "--home", empty_home.str()}, 1, "no domain is configured in"},
  };
  for (const Case& c : cases) {
    const ToolResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args) << r.err;
    // Every error line starts with the program name, followed at once by the reason.
    EXPECT_EQ(r.err.rfind(std::string("nimba-gpo: ") + c.reason, 0), 0u) << r.err;
    // Status 1 is a single error line. Status 2 adds the usage text after the reason.
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    } else {
      EXPECT_NE(r.err.find("usage: nimba-gpo"), std::string::npos) << r.err;
    }
    // Failures write nothing to standard output.
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(NimbaGpoTest, HelpListsTheVerbsAndTellsOneVerb) {
  const ToolResult overview = Run({"help"});
  ASSERT_EQ(overview.status, 0) << overview.err;
  for (const char* verb : {"list", "show", "help"})
    EXPECT_NE(LineStartingWith(overview.out, std::string("  ") + verb + " "), "") << verb;
  EXPECT_NE(overview.out.find("Exit status: 0 success, 1 failure"), std::string::npos);

  const ToolResult show = Run({"help", "show"});
  ASSERT_EQ(show.status, 0);
  EXPECT_EQ(LineStartingWith(show.out, "usage:"), "usage: nimba-gpo show GPO");
  // "show --help" prints exactly what "help show" prints.
  EXPECT_EQ(Run({"show", "--help"}).out, show.out);
}

}  // namespace
}  // namespace nimba::gpo
