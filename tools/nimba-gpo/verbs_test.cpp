// The verbs that change the domain: create, link, unlink, delete and inheritance, each checked
// in the directory and SYSVOL, and the forms a CONTAINER argument takes.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "directory/ads_access.h"
#include "tools/nimba-gpo/nimba_gpo_fixture.h"

namespace nimba::gpo {
namespace {

// GUIDs of GPOs in the test domain; kDeletedGpo appears only as a leftover link entry.
constexpr const char* kBaseline = "{5A1C3E27-8B4D-4F02-9C61-3E7D2B8A0F14}";
constexpr const char* kKiosk = "{9F3B2C74-0A6E-4F19-B8D3-5C2E1A7F4D06}";
constexpr const char* kDeletedGpo = "{7C0D9E4A-2F31-4B68-A5E9-0D4B8F2C6A13}";

std::string LinkPath(const std::string& guid) {
  // A link entry's path as the tool writes it: upper-case naming attributes under the domain's
  // Policies container.
  return "LDAP://CN=" + guid + ",CN=Policies,CN=System,DC=corp,DC=example";
}

// gPLink of a container below DC=corp,DC=example, as stored.
std::string GpLink(const std::string& relative_dn) {
  AdsObject container;
  std::string text;
  // An empty relative DN names the domain object itself.
  const std::string dn = relative_dn.empty() ? "DC=corp,DC=example" : relative_dn + ",DC=corp,DC=example";
  if (FAILED(AdsBind("LDAP://DC1/" + dn, &container)) || FAILED(AdsGetString(container, "gPLink", &text)))
    return "<none>";
  return text;
}

// The GUID a `created {GUID} ...` line names.
std::string CreatedGuid(const std::string& out) {
  const std::size_t open = out.find('{');
  // 38 is the braces plus the 36 characters of a GUID; output without "{" gives "".
  return open == std::string::npos ? "" : out.substr(open, 38);
}

TEST_F(NimbaGpoTest, CreateMakesAGpoLinkedNowhereOrFirstShownInItsContainer) {
  // A GPO created without --link gets its SYSVOL folder, named by its GUID, and no links.
  ToolResult r = Run({"create", "Printers"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string printers = CreatedGuid(r.out);
  EXPECT_EQ(r.out, "created " + printers + " \"Printers\"\n");
  EXPECT_TRUE(std::filesystem::exists(home_.path() / "sysvol/corp.example/Policies" / printers / "GPT.INI"));
  EXPECT_EQ(LineStartingWith(Run({"show", printers}).out, "Links:"), "Links:               none");

  // With --link, the JSON reply names the new GUID and the canonical container.
  r = Run({"--json", "create", "Sales Printers", "--link", "Headquarters/Sales"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto created = nlohmann::json::parse(r.out);
  const std::string sales_printers = created["guid"];
  EXPECT_EQ(created["name"], "Sales Printers");
  EXPECT_EQ(created["linkedTo"], "corp.example/Headquarters/Sales");
  // The console's New Group Policy: the new link is the last entry, the first one shown.
  EXPECT_EQ(GpLink("OU=Sales,OU=Headquarters"), "[" + LinkPath("{C47E0A19-5D62-4B8F-93A7-1E0B6D4C2F58}") + ";0][" +
                                                    LinkPath(sales_printers) + ";0]");

  // A container that is not there is found out before anything is made.
  r = Run({"create", "Stray", "--link", "Headquarters/Nowhere"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "nimba-gpo: no container \"Headquarters/Nowhere\" in corp.example\n");
  // "Stray" cannot be shown, so no GPO was made before the container check failed.
  EXPECT_EQ(Run({"show", "Stray"}).status, 1);
}

TEST_F(NimbaGpoTest, LinkAddsTheLinkLastOrFirstWithItsOptionsAndKeepsTheOthers) {
  // Lyon links a GPO that is gone: that entry stays as it is.
  ToolResult r = Run({"link", "Kiosk Lockdown (Pilot)", "Branch Offices/Lyon", "--enforced", "--disabled"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "linked " + std::string(kKiosk) +
                       " \"Kiosk Lockdown (Pilot)\" to corp.example/Branch Offices/Lyon (enforced, disabled), last of "
                       "its links\n");
  // Options are stored in the entry's number: disabled alone is 1 and enforced with disabled is 3.
  // The deleted GPO's lower-case entry keeps its text.
  EXPECT_EQ(GpLink("OU=Lyon,OU=Branch Offices"),
            "[" + LinkPath(kKiosk) + ";3][LDAP://cn=" + kDeletedGpo + ",cn=policies,cn=system,DC=corp,DC=example;0]");

  // --first puts the entry last in the stored string, which is the first one shown.
  r = Run({"link", kKiosk, "DC=corp,DC=example", "--first"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The tail of the domain's gPLink, the new entry's length plus "[" and ";0]", must be the kiosk
  // link.
  EXPECT_EQ(GpLink("").substr(GpLink("").size() - LinkPath(kKiosk).size() - 4), "[" + LinkPath(kKiosk) + ";0]");
  r = Run({"link", kKiosk, "corp.example/Servers", "--disabled"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Without --first the new entry goes to the front of the stored string, which is the last one
  // shown.
  EXPECT_EQ(GpLink("OU=Servers"), "[" + LinkPath(kKiosk) + ";1][" + LinkPath(kBaseline) + ";0]");

  const ToolResult list = Run({"show", kKiosk});
  // The first link that show lists for the kiosk GPO is the domain.
  EXPECT_EQ(LineStartingWith(list.out, "Links:"), "Links:               corp.example");

  // Linking a second time fails even with different options, and gPLink stays as it was.
  r = Run({"link", kKiosk, "Servers", "--enforced"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "nimba-gpo: " + std::string(kKiosk) +
                       " \"Kiosk Lockdown (Pilot)\" is already linked to corp.example/Servers\n");
  EXPECT_EQ(GpLink("OU=Servers"), "[" + LinkPath(kKiosk) + ";1][" + LinkPath(kBaseline) + ";0]");
}

TEST_F(NimbaGpoTest, UnlinkRemovesThatLinkOnlyAndRefusesALinkThatIsNotThere) {
  ToolResult r = Run({"unlink", "Corp Security Baseline", "Servers"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "unlinked " + std::string(kBaseline) + " \"Corp Security Baseline\" from corp.example/Servers\n");
  // Once its only entry is removed, the Servers gPLink is stored as a single space.
  EXPECT_EQ(GpLink("OU=Servers"), " ");
  // The GPO and its other two links remain in list's row.
  EXPECT_EQ(LineStartingWith(Run({"list"}).out, "{5A1C3E27"),
            std::string(kBaseline) + "\tCorp Security Baseline\t2\t0\tenabled\t"
                                     "corp.example (enforced); corp.example/Workstations");

  // Repeating the unlink is refused, because the link is already gone.
  r = Run({"unlink", "Corp Security Baseline", "Servers"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "nimba-gpo: " + std::string(kBaseline) +
                       " \"Corp Security Baseline\" is not linked to corp.example/Servers\n");
}

TEST_F(NimbaGpoTest, DeleteRemovesEveryLinkThenTheGpoAndItsFolder) {
  ToolResult r = Run({"delete", "Corp Security Baseline"});
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind(..., 0) == 0 checks that the output starts with this text.
  EXPECT_EQ(r.out.rfind("deleted " + std::string(kBaseline) + " \"Corp Security Baseline\" and its links from ", 0), 0u)
      << r.out;
  // "corp.example," with its comma matches the domain entry and not the prefix of an OU's path.
  for (const char* container : {"corp.example,", "corp.example/Servers", "corp.example/Workstations"})
    EXPECT_NE(r.out.find(container), std::string::npos) << container;
  // No container's gPLink still names the deleted GUID.
  for (const char* container : {"", "OU=Servers", "OU=Workstations"})
    EXPECT_EQ(GpLink(container).find(kBaseline), std::string::npos) << container;
  // The SYSVOL folder goes with the GPO.
  EXPECT_FALSE(std::filesystem::exists(home_.path() / "sysvol/corp.example/Policies" / kBaseline));
  EXPECT_EQ(Run({"show", kBaseline}).status, 1);

  // A GPO linked nowhere goes too (the console only reaches GPOs through their links).
  r = Run({"--json", "delete", kKiosk});
  ASSERT_EQ(r.status, 0) << r.err;
  // The JSON reply lists an empty "unlinked" array for a GPO that had no links.
  EXPECT_EQ(nlohmann::json::parse(r.out)["unlinked"], nlohmann::json::array());
  EXPECT_EQ(Run({"list"}).out.find(kKiosk), std::string::npos);
}

TEST_F(NimbaGpoTest, InheritanceIsShownAndSet) {
  // Branch Offices starts out blocked in the fixture; Headquarters is blocked and then read back
  // before being unblocked.
  EXPECT_EQ(Run({"inheritance", "Branch Offices"}).out, "corp.example/Branch Offices: inheritance blocked\n");
  EXPECT_EQ(Run({"inheritance", "Headquarters", "--block"}).out, "corp.example/Headquarters: inheritance blocked\n");
  EXPECT_EQ(Run({"inheritance", "Headquarters"}).out, "corp.example/Headquarters: inheritance blocked\n");
  const ToolResult r = Run({"--json", "inheritance", "Headquarters", "--unblock"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out), (nlohmann::json{{"container", "corp.example/Headquarters"},
                                                          {"dn", "OU=Headquarters,DC=corp,DC=example"},
                                                          {"blocked", false}}));
}

TEST_F(NimbaGpoTest, AContainerIsADnOrAPathOfOuNamesBelowTheDomain) {
  struct Case {
    const char* argument;
    const char* shown;  // the canonical name, or the start of the failure
  };
  // OU paths match case-insensitively, with or without the domain prefix, and DNs may have spaces
  // after commas; each is shown in its stored case.
  const Case accepted[] = {
      {"Headquarters/Sales", "corp.example/Headquarters/Sales"},
      {"headquarters/sales/europe", "corp.example/Headquarters/Sales/Europe"},
      {"corp.example/Headquarters/Sales", "corp.example/Headquarters/Sales"},
      {"corp.example", "corp.example"},
      {"OU=Sales,OU=Headquarters,DC=corp,DC=example", "corp.example/Headquarters/Sales"},
      {"ou=sales, ou=headquarters, dc=corp, dc=example", "corp.example/Headquarters/Sales"},
      {"DC=corp,DC=example", "corp.example"},
  };
  for (const Case& c : accepted) {
    const ToolResult r = Run({"inheritance", c.argument});
    EXPECT_EQ(r.status, 0) << c.argument << ": " << r.err;
    EXPECT_EQ(r.out, std::string(c.shown) + ": inheritance not blocked\n") << c.argument;
  }
  // A bare OU name is looked for only directly below the domain, so "Sales" is not found.
  const Case refused[] = {
      {"Sales", "no container \"Sales\" in corp.example"},
      {"Headquarters//Sales", "\"Headquarters//Sales\" is not a path of OU names below corp.example"},
      {"Headquarters/", "\"Headquarters/\" is not a path of OU names"},
      {"CN=Users,DC=corp,DC=example", "\"CN=Users,DC=corp,DC=example\" is a container, not the domain or an OU"},
      {"OU=Sales,DC=other,DC=test", "\"OU=Sales,DC=other,DC=test\" is not in the domain corp.example"},
      {"OU=,DC=corp,DC=example", "\"OU=,DC=corp,DC=example\" is not a valid distinguished name"},
  };
  for (const Case& c : refused) {
    const ToolResult r = Run({"inheritance", c.argument});
    EXPECT_EQ(r.status, 1) << c.argument;
    // Only the start of the message is compared, so the text after the reason can vary.
    EXPECT_EQ(r.err.rfind(std::string("nimba-gpo: ") + c.shown, 0), 0u) << r.err;
  }
}

// Every case lacks or misuses an argument, which must give exit code 2 and the verb's usage line.
TEST_F(NimbaGpoTest, TheVerbsUsageErrorsExitWithTwoAndChangeNothing) {
  const std::string before = GpLink("OU=Headquarters");
  const std::vector<std::vector<std::string>> cases = {
      {"create"},
      {"create", "A", "B"},
      {"create", "A", "--link"},
      {"link", kKiosk},
      {"link", kKiosk, "Headquarters", "--block"},
      {"unlink", kKiosk},
      {"delete"},
      {"inheritance", "Headquarters", "--block", "--unblock"},
      {"inheritance"},
  };
  for (const auto& args : cases) {
    const ToolResult r = Run(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args) << r.err;
    EXPECT_NE(r.err.find("usage: nimba-gpo " + args[0]), std::string::npos) << r.err;
  }
  // No usage error changed a link or created the GPO "A".
  EXPECT_EQ(GpLink("OU=Headquarters"), before);
  EXPECT_EQ(Run({"list"}).out.find("\tA\t"), std::string::npos);
}

}  // namespace
}  // namespace nimba::gpo
