// nimba-gpo against the Samba domain controller: the program itself, run as an administrator
// runs it, lists, creates, links, unlinks and deletes GPOs there; each step is checked with
// Samba's own samba-tool and with its database.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/bind.h"
#include "platform/base/guid.h"
#include "tests/integration/samba_dc.h"

namespace nimba::integration {
namespace {

const std::string kPoliciesDn = std::string("CN=Policies,CN=System,") + kDomainDn;
std::string LinkPathOf(const std::string& guid) { return "LDAP://CN=" + guid + "," + kPoliciesDn; }

std::string GpLinkOf(const std::string& dn) {
  const std::vector<std::string> values = SambaValues(dn, "gPLink");
  return values.size() == 1 ? values[0] : "<" + std::to_string(values.size()) + " values>";
}

class SambaCli : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_SAMBA_DC();
    home_.emplace();
    ASSERT_EQ(plat::ads::OpenBackend(kServer, &backend_), S_OK);
    // samba-tool asks for the administrator's password through the environment.
    std::ifstream file(PasswordFile());
    std::string password;
    std::getline(file, password);
    password_.emplace("PASSWD", password);
  }
  void TearDown() override {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) EXPECT_EQ(backend_->Delete(*it), S_OK) << *it;
  }

  std::string MakeOu(const std::string& name, const std::string& parent_dn) {
    const std::string dn = "OU=" + name + "," + parent_dn;
    EXPECT_EQ(backend_->Add({dn, {{"objectClass", {"organizationalUnit"}, {}}}}), S_OK) << dn;
    made_.push_back(dn);
    return dn;
  }

  // nimba-gpo --home <the test's home> args...; its standard output.
  std::string Tool(std::vector<std::string> args, int expected_status = 0) {
    args.insert(args.begin(), {NIMBA_GPO_TOOL, "--home", home_->path().string()});
    int status = -1;
    std::string out = RunTool(args, &status);
    EXPECT_EQ(status, expected_status) << testing::PrintToString(args);
    return out;
  }
  static std::string SambaTool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/python3", "/usr/bin/samba-tool", "gpo"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"-H", "ldap://127.0.0.1", "-U", "Administrator"});
    int status = -1;
    std::string out = RunTool(argv, &status);
    EXPECT_EQ(status, 0) << testing::PrintToString(argv);
    return out;
  }

  std::optional<SambaHome> home_;
  std::optional<nimba::test::ScopedEnv> password_;
  std::shared_ptr<plat::ads::Backend> backend_;
  std::vector<std::string> made_;
};

TEST_F(SambaCli, ListsTheGposSambaLists) {
  const std::string ours = Tool({"list"});
  const std::string samba = SambaTool({"listall"});
  for (const std::string& guid : SeededGpos()) {
    EXPECT_NE(samba.find(guid), std::string::npos) << samba;
    EXPECT_NE(ours.find(guid), std::string::npos) << ours;
  }
  // Every GPO Samba lists is a line of ours, and the seeded links show with their options.
  std::size_t samba_gpos = 0;
  for (std::size_t at = samba.find("GPO "); at != std::string::npos; at = samba.find("GPO ", at + 1)) ++samba_gpos;
  EXPECT_EQ(static_cast<std::size_t>(std::count(ours.begin(), ours.end(), '\n')), samba_gpos + 1) << ours << samba;
  EXPECT_NE(ours.find("\tSales Desktop\t"), std::string::npos) << ours;
  EXPECT_NE(ours.find("corp.example/Sales (enforced)"), std::string::npos) << ours;
  EXPECT_NE(ours.find("corp.example/Engineering (disabled)"), std::string::npos) << ours;
  EXPECT_EQ(Tool({"inheritance", "Sales/East"}), "corp.example/Sales/East: inheritance blocked\n");
}

TEST_F(SambaCli, CreateLinkUnlinkAndDeleteAsSambaSeesThem) {
  const std::string ou_name = "Cli-" + plat::Guid::New().ToString().substr(1, 8);
  const std::string ou_dn = MakeOu(ou_name, kDomainDn);
  const std::string inner_dn = MakeOu("Inner", ou_dn);
  const std::string name = "CLI Policy " + ou_name;

  // Created and linked through the program: Samba lists it and names it as the OU's link.
  const std::string created = Tool({"create", name, "--link", ou_name});
  const std::size_t open = created.find('{');
  ASSERT_NE(open, std::string::npos) << created;
  const std::string guid = created.substr(open, 38);
  EXPECT_EQ(created, "created " + guid + " \"" + name + "\", linked to corp.example/" + ou_name + "\n");
  EXPECT_NE(SambaTool({"listall"}).find(guid), std::string::npos);
  EXPECT_NE(SambaTool({"getlink", ou_dn}).find(guid), std::string::npos);
  EXPECT_EQ(GpLinkOf(ou_dn), "[" + LinkPathOf(guid) + ";0]");
  EXPECT_TRUE(std::filesystem::exists(SambaSysvol() / kDomain / "Policies" / guid / "GPT.INI"));

  // Linked below by DN, enforced; found again by name.
  Tool({"link", name, inner_dn, "--enforced"});
  EXPECT_EQ(GpLinkOf(inner_dn), "[" + LinkPathOf(guid) + ";2]");
  EXPECT_NE(SambaTool({"getlink", inner_dn}).find(guid), std::string::npos);
  const std::string shown = Tool({"show", guid});
  EXPECT_NE(shown.find("corp.example/" + ou_name + "/Inner (enforced)"), std::string::npos) << shown;

  Tool({"unlink", guid, ou_name});
  EXPECT_EQ(GpLinkOf(ou_dn), " ");
  EXPECT_EQ(SambaTool({"getlink", ou_dn}).find(guid), std::string::npos);
  Tool({"unlink", guid, ou_name}, 1);

  // Deleted with its remaining link: Samba no longer lists it, its folder is gone.
  EXPECT_EQ(Tool({"delete", name}),
            "deleted " + guid + " \"" + name + "\" and its links from corp.example/" + ou_name + "/Inner\n");
  EXPECT_EQ(SambaTool({"listall"}).find(guid), std::string::npos);
  EXPECT_EQ(GpLinkOf(inner_dn), " ");
  EXPECT_FALSE(std::filesystem::exists(SambaSysvol() / kDomain / "Policies" / guid));
  Tool({"show", guid}, 1);
}

}  // namespace
}  // namespace nimba::integration
