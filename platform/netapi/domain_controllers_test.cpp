/*
 * Checks controller location, domain listing and primary naming against two embedded domains, CORP
 * and LAB, each with its own primary controller. The test also configures a backup controller DC2
 * for corp.example whose LDAP backend cannot be reached. The fixture's home_ keeps the
 * configuration and directory files scoped to each test.
 */
#include "platform/netapi/domain_controllers.h"

#include <gtest/gtest.h>

#include "platform/ads/store/create_domain.h"
#include "platform/base/status.h"
#include "platform/files/config.h"
#include "tests/support/temp_dir.h"

namespace plat::netapi {
namespace {

class DomainControllersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The empty-name case below expects corp.example to be the machine's own domain.
    ASSERT_EQ(ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error), S_OK) << error;
    ASSERT_EQ(ads::store::CreateEmbeddedDomain("lab.test", "LAB", "LABDC", &error), S_OK) << error;
    // A backup controller of corp.example whose directory is not reachable from here.
    ASSERT_EQ(files::SetPlatformConfigValue("Controllers", "DC2",
                                            "domain=corp.example; backend=ldap; role=backup"),
              0u);
  }
  nimba::test::ScopedNimbaHome home_;
};

TEST_F(DomainControllersTest, LocatesByEitherNameInEitherForm) {
  struct Case {
    const char16_t* domain;
    std::uint32_t flags;
    const char16_t* controller;
    const char16_t* name;
  };
  // 0x80000080 is kReturnFlatName with kPdcRequired and 0x40000080 is kReturnDnsName with it;
  // DNS-form controller names come out lower case.
  const Case cases[] = {
      {u"corp.example", 0x80000080, u"\\\\DC1", u"CORP"},  // the root node's flags
      {u"CORP", 0x80000000, u"\\\\DC1", u"CORP"},
      {u"corp.example", 0x40000080, u"\\\\dc1.corp.example", u"corp.example"},  // domain list
      {u"LAB", 0x40000000, u"\\\\labdc.lab.test", u"lab.test"},
      {u"", 0x80000000, u"\\\\DC1", u"CORP"},  // the machine's own domain
  };
  for (const Case& c : cases) {
    ControllerInfo info;
    ASSERT_EQ(LocateController(c.domain, c.flags, &info), 0u);
    EXPECT_EQ(info.controller_name, c.controller);
    EXPECT_EQ(info.domain_name, c.name);
    // DC2 never answers, so every controller located here is a primary and must carry the PDC
    // flag.
    EXPECT_TRUE(info.flags & kControllerIsPdc);
  }
}

TEST_F(DomainControllersTest, FailsForUnknownDomainsUnreachableControllersAndBadFlags) {
  ControllerInfo info;
  EXPECT_EQ(LocateController(u"nowhere.test", 0x80000000, &info), ERROR_NO_SUCH_DOMAIN);
  // 0xC0000000 asks for both name forms at once.
  EXPECT_EQ(LocateController(u"CORP", 0xC0000000, &info), ERROR_INVALID_FLAGS);
  // With the primary's directory gone, only the unreachable backup remains.
  std::filesystem::remove(home_.path() / "directory" / "corp.example.sqlite");
  // With corp.example's directory file deleted, DC1 fails to open and DC2 never answers, so a
  // known domain also gives ERROR_NO_SUCH_DOMAIN.
  EXPECT_EQ(LocateController(u"CORP", 0x80000000, &info), ERROR_NO_SUCH_DOMAIN);
}

TEST_F(DomainControllersTest, EnumeratesDomainsAndNamesTheirPrimaryController) {
  std::vector<std::u16string> domains;
  ASSERT_EQ(EnumerateDomains(&domains), 0u);
  // Domains come back in configuration order, by flat name.
  EXPECT_EQ(domains, (std::vector<std::u16string>{u"CORP", u"LAB"}));
  std::u16string pdc;
  ASSERT_EQ(GetPrimaryControllerName(u"LAB", &pdc), 0u);
  EXPECT_EQ(pdc, u"\\\\LABDC");
  EXPECT_EQ(GetPrimaryControllerName(u"nowhere", &pdc), ERROR_NO_SUCH_DOMAIN);
}

}  // namespace
}  // namespace plat::netapi
