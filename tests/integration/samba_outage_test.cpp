// The controller going away under the client: a server that stops answering, and one that is
// stopped in the middle of a search. Each request fails within the time limit with the status
// the client expects, and the next request after the server is back reconnects. This program
// stops and restarts the controller, so it runs after the others.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>
#include <fstream>

#include "platform/ads/bind.h"
#include "platform/ads/core/ads_status.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/ldap/ldap_status.h"
#include "platform/base/text.h"
#include "platform/files/file_ops.h"
#include "platform/files/smb/smb_share.h"
#include "tests/integration/samba_dc.h"

namespace nimba::integration {
namespace {

using Clock = std::chrono::steady_clock;

int ControllerProcessGroup() {
  std::ifstream in(SambaDcFolder() / "samba.pid");
  int pid = 0;
  in >> pid;
  return pid;
}

void SambaDc(const std::string& verb) {
  int status = -1;
  RunTool({std::string(NIMBA_SOURCE_DIR) + "/scripts/samba-dc", verb, SambaDcFolder().string()},
          &status);
  ASSERT_EQ(status, 0) << "scripts/samba-dc " << verb;
}

HRESULT BindDomain() {
  std::shared_ptr<plat::ads::DirectoryObject> domain;
  return plat::ads::Bind(plat::Utf8ToUtf16(std::string("LDAP://") + kServer), &domain);
}

// The process groups of the controller: its own, and its file server's (smbd starts a session
// of its own, and its per-connection children stay in it).
std::vector<int> ControllerProcessGroups() {
  std::vector<int> groups = {ControllerProcessGroup()};
  const std::string conf = (SambaDcFolder() / "etc" / "smb.conf").string();
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    if (!std::getline(comm, name) || name != "smbd") continue;
    std::ifstream cmdline(entry.path() / "cmdline");
    const std::string args((std::istreambuf_iterator<char>(cmdline)), {});
    if (args.find(conf) == std::string::npos) continue;
    const int group = getpgid(std::stoi(entry.path().filename().string()));
    if (group > 1 && std::find(groups.begin(), groups.end(), group) == groups.end())
      groups.push_back(group);
  }
  return groups;
}

// A short time limit keeps the tests short.
void ConfigureWithShortTimeout(Access access) {
  ConfigureController(access);
  plat::ads::ControllerConfig controller =
      *plat::ads::DirectoryConfig::Load().FindController(kServer);
  controller.timeout = "2";
  plat::ads::SaveController(controller);
}

class Outage : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_SAMBA_DC();
    ConfigureWithShortTimeout(Access::kSimpleStartTls);
  }
  test::ScopedNimbaHome home_;
};

// SYSVOL over SMB: a controller that stops answering fails the call within the time limit with
// a timeout, and the next call after it answers again connects anew.
TEST_F(Outage, SysvolOfAControllerThatStopsAnsweringTimesOutAndIsReachedAgain) {
  ConfigureWithShortTimeout(Access::kKerberos);
  const std::string gpt = std::string("\\\\") + kDomain + "\\sysvol\\" + kDomain +
                          "\\Policies\\" + SeededGpos().at(0) + "\\GPT.INI";
  std::string bytes;
  ASSERT_EQ(plat::files::ReadFile(gpt, &bytes), ERROR_SUCCESS) << plat::files::smb::LastSmbErrorMessage();
  const std::vector<int> groups = ControllerProcessGroups();
  ASSERT_EQ(groups.size(), 2u) << "the controller and its file server";
  for (const int group : groups) ASSERT_EQ(kill(-group, SIGSTOP), 0);
  const auto start = Clock::now();
  const std::uint32_t error = plat::files::ReadFile(gpt, &bytes);
  const auto took = Clock::now() - start;
  for (const int group : groups) kill(-group, SIGCONT);
  EXPECT_EQ(error, ERROR_TIMEOUT) << plat::files::smb::LastSmbErrorMessage();
  EXPECT_LT(took, std::chrono::seconds(6));
  EXPECT_NE(plat::files::smb::LastSmbErrorMessage().find("within 2 s"), std::string::npos)
      << plat::files::smb::LastSmbErrorMessage();
  EXPECT_EQ(plat::files::ReadFile(gpt, &bytes), ERROR_SUCCESS) << plat::files::smb::LastSmbErrorMessage();
  EXPECT_NE(bytes.find("[General]"), std::string::npos);
}

TEST_F(Outage, AServerThatStopsAnsweringTimesOutAndIsReachedAgainAfterwards) {
  ASSERT_EQ(BindDomain(), S_OK) << plat::ads::ldap::LastErrorMessage();
  const int group = ControllerProcessGroup();
  ASSERT_GT(group, 1);
  ASSERT_EQ(kill(-group, SIGSTOP), 0);
  const auto start = Clock::now();
  const HRESULT hr = BindDomain();
  const auto took = Clock::now() - start;
  kill(-group, SIGCONT);
  EXPECT_EQ(hr, HresultFromWin32(ERROR_TIMEOUT)) << plat::ads::ldap::LastErrorMessage();
  EXPECT_LT(took, std::chrono::seconds(6));
  EXPECT_NE(plat::ads::ldap::LastErrorMessage().find("within 2 s"), std::string::npos)
      << plat::ads::ldap::LastErrorMessage();
  EXPECT_EQ(BindDomain(), S_OK) << plat::ads::ldap::LastErrorMessage();  // a new connection
}

TEST_F(Outage, AServerStoppedInTheMiddleOfASearch) {
  std::shared_ptr<plat::ads::DirectoryObject> schema;
  ASSERT_EQ(plat::ads::Bind(plat::Utf8ToUtf16(std::string("LDAP://") + kServer +
                                              "/CN=Schema,CN=Configuration," + kDomainDn),
                            &schema),
            S_OK);
  std::unique_ptr<plat::ads::SearchResults> results;
  plat::ads::SearchOptions options;
  options.scope = plat::ads::Scope::kOneLevel;
  options.page_size = 10;
  ASSERT_EQ(schema->ExecuteSearch(u"(objectClass=attributeSchema)", {u"name"}, options, &results),
            S_OK);
  for (int row = 0; row < 15; ++row) ASSERT_EQ(results->GetNextRow(), S_OK);

  SambaDc("down");
  const auto start = Clock::now();
  HRESULT hr;
  int rows = 0;
  while ((hr = results->GetNextRow()) == S_OK) ++rows;
  EXPECT_EQ(hr, plat::ads::kStatusServerDown) << plat::ads::ldap::LastErrorMessage();
  EXPECT_LT(rows, 10);  // what was already fetched, then the failure
  EXPECT_EQ(BindDomain(), plat::ads::kStatusServerDown);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
  EXPECT_NE(plat::ads::ldap::LastErrorMessage().find("ldap://127.0.0.1:389"), std::string::npos)
      << plat::ads::ldap::LastErrorMessage();

  SambaDc("up");
  EXPECT_EQ(BindDomain(), S_OK) << plat::ads::ldap::LastErrorMessage();
}

}  // namespace
}  // namespace nimba::integration
