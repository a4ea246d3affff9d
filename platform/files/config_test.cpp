/*
 * Checks the platform configuration from both ends: Current against a file written by the share
 * fixture, and FromText for share lookups without any file. Section and key lookups ignore case,
 * while names come back as the file spells them and values lose one pair of quotes. Each
 * SetPlatformConfigValue shows up in the very next Current call, and the fixture's two shares
 * survive the edits. A missing file reads as empty and is created by the first write. LookupShare
 * is checked against a table that mixes slash styles, relative and absolute folders, and keys that
 * are not host-and-share pairs.
 */
#include "platform/files/config.h"

#include <gtest/gtest.h>

#include "platform/base/state.h"
#include "platform/base/status.h"
#include "platform/files/share_table.h"
#include "platform/files/share_fixture.h"

namespace plat::files {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using ConfigTest = testing::ShareFixture;

TEST_F(ConfigTest, GenericAccessForEveryLayer) {
  WriteConfig(
      "[Domains]\n"
      "corp.example = embedded\n"
      "Lab.Example = \"ldap server\"\n"
      "[Controllers]\n"
      "DC1 = corp.example\n");
  auto config = PlatformConfig::Current();
  // Section and key differ in case from the file in each lookup, yet Entries and Sections report
  // the names as written.
  EXPECT_EQ(config->Get("domains", "CORP.EXAMPLE"), "embedded");
  EXPECT_EQ(config->Get("Domains", "lab.example"), "ldap server");
  EXPECT_EQ(config->Get("Domains", "other"), std::nullopt);
  EXPECT_EQ(config->Entries("DOMAINS"),
            Entries({{"corp.example", "embedded"}, {"Lab.Example", "ldap server"}}));
  // Sections come in file order.
  EXPECT_EQ(config->Sections(), std::vector<std::string>({"Domains", "Controllers"}));
}

TEST_F(ConfigTest, ChangesAreSeenAtOnce) {
  EXPECT_EQ(PlatformConfig::Current()->Get("Domains", "x"), std::nullopt);
  // Each write changes the file's size or modification time, so the next Current misses the cache;
  // going from "1" to "22" changes the size even within one clock tick.
  ASSERT_EQ(SetPlatformConfigValue("Domains", "x", "1"), ERROR_SUCCESS);
  EXPECT_EQ(PlatformConfig::Current()->Get("Domains", "x"), "1");
  ASSERT_EQ(SetPlatformConfigValue("Domains", "x", "22"), ERROR_SUCCESS);
  EXPECT_EQ(PlatformConfig::Current()->Get("Domains", "x"), "22");
  // nullopt deletes the key, so Get returns nullopt rather than an empty string.
  ASSERT_EQ(SetPlatformConfigValue("Domains", "x", std::nullopt), ERROR_SUCCESS);
  EXPECT_EQ(PlatformConfig::Current()->Get("Domains", "x"), std::nullopt);
  // Shares written before survive the edits.
  EXPECT_EQ(PlatformConfig::Current()->Entries(kSharesSection).size(), 2u);
}

TEST_F(ConfigTest, MissingFileIsAnEmptyConfiguration) {
  // A second scoped home points the state folder at a place with no file; the first write creates
  // both folder and file.
  nimba::test::ScopedNimbaHome empty;
  EXPECT_TRUE(PlatformConfig::Current()->Sections().empty());
  ASSERT_EQ(SetPlatformConfigValue("Shares", "\\\\h\\s", "/srv/s"), ERROR_SUCCESS);
  // The key is read back with host and share in a different case.
  EXPECT_EQ(PlatformConfig::Current()->Get("shares", "\\\\H\\S"), "/srv/s");
}

TEST(ShareTable, LooksUpHostAndShareWithoutCase) {
  // Keys name a host and share in either slash style, with an optional trailing slash. A relative
  // folder is taken below the state folder, an absolute one as it stands.
  PlatformConfig config = PlatformConfig::FromText(
      "[Shares]\n"
      "\\\\corp.example\\sysvol = sysvol/corp.example\n"
      "//DC1.corp.example/SYSVOL/ = /srv/sysvol\n"
      "not a share = /x\n"
      "\\\\h\\s\\deeper = /x\n");
  struct Case {
    const char* host;
    const char* share;
    std::uint32_t error;
    std::filesystem::path folder;
  } cases[] = {
      {"CORP.example", "SysVol", ERROR_SUCCESS, StateFolder() / "sysvol/corp.example"},
      {"dc1.corp.example", "sysvol", ERROR_SUCCESS, "/srv/sysvol"},
      {"corp.example", "netlogon", ERROR_BAD_NET_NAME, {}},
      {"dc2.corp.example", "sysvol", ERROR_BAD_NETPATH, {}},
      {"h", "s", ERROR_BAD_NETPATH, {}},
  };
  // A known host with an unknown share gives ERROR_BAD_NET_NAME, and an unknown host gives
  // ERROR_BAD_NETPATH. The only key with host h has an extra component, so h counts as unknown.
  // folder stays empty on every failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + "\\" + c.share);
    std::filesystem::path folder;
    EXPECT_EQ(LookupShare(config, c.host, c.share, &folder), c.error);
    EXPECT_EQ(folder, c.folder);
  }
}

}  // namespace
}  // namespace plat::files
