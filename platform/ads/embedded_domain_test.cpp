// Setting up an embedded domain: what it records besides its directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ads/core/directory_config.h"
#include "platform/ads/store/create_domain.h"
#include "platform/base/state.h"
#include "platform/files/share_table.h"
#include "tests/support/temp_dir.h"

namespace plat::ads {
namespace {

TEST(EmbeddedDomainSetup, RecordsTheDomainAndItsSysvolShareByDomainAndControllerName) {
  nimba::test::ScopedNimbaHome home;
  std::string error;
  ASSERT_EQ(store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error), S_OK) << error;

  const auto config = files::PlatformConfig::Current();
  // The share must be found by the bare domain name and by the controller's full name, in any
  // letter case.
  for (const char* host : {"corp.example", "DC1.corp.example", "dc1.CORP.example"}) {
    std::filesystem::path folder;
    ASSERT_EQ(files::LookupShare(*config, host, "SYSVOL", &folder), 0u) << host;
    // Both paths are made canonical, so a symlinked or differently spelled state folder still
    // compares equal.
    EXPECT_EQ(std::filesystem::weakly_canonical(folder), std::filesystem::weakly_canonical(StateFolder() / "sysvol"));
  }
  // Besides recording the share, setup creates the domain's own folder, with Policies inside it,
  // under the shared sysvol folder.
  EXPECT_TRUE(std::filesystem::is_directory(StateFolder() / "sysvol" / "corp.example" / "Policies"));
  ASSERT_NE(DirectoryConfig::Load().FindDomain("corp.example"), nullptr);

  // A second domain adds its own shares and keeps the first one's.
  ASSERT_EQ(store::CreateEmbeddedDomain("west.example", "WEST", "DC2", &error), S_OK) << error;
  std::filesystem::path folder;
  // The share name is asked for here in lower case, so share names match without regard to case,
  // as host names do.
  EXPECT_EQ(files::LookupShare(*files::PlatformConfig::Current(), "dc2.west.example", "sysvol", &folder), 0u);
  EXPECT_EQ(files::LookupShare(*files::PlatformConfig::Current(), "corp.example", "sysvol", &folder), 0u);
}

TEST(EmbeddedDomainSetup, RefusesABadControllerNameAndAControllerTwice) {
  nimba::test::ScopedNimbaHome home;
  std::string error;
  // A space makes the controller name invalid, and the error text must give that reason.
  EXPECT_EQ(store::CreateEmbeddedDomain("corp.example", "CORP", "DC 1", &error), E_INVALIDARG);
  EXPECT_NE(error.find("not a valid controller name"), std::string::npos);
  ASSERT_EQ(store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error), S_OK) << error;
  // A controller name already taken by one domain is refused for any other domain. Only failure is
  // checked, not the exact status.
  EXPECT_FALSE(SUCCEEDED(store::CreateEmbeddedDomain("other.example", "OTHER", "DC1", &error)));
}

}  // namespace
}  // namespace plat::ads
