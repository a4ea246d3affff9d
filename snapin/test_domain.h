#pragma once
// Test fixture: a fresh state folder with the embedded domain corp.example (controller DC1,
// flat name CORP) as the machine's own domain, on the automation display.
#include <gtest/gtest.h>

#include <string>

#include "platform/ads/core/directory_config.h"
#include "platform/ads/store/create_domain.h"
#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "tests/support/temp_dir.h"

class SnapInDomainTest : public ::testing::Test {
 protected:
  // Every window a test expected was shown.
  void TearDown() override {
    for (const std::string& unused : ui_.UnusedHandlers()) ADD_FAILURE() << "not shown: " << unused;
  }

  void CreateDomain() {
    std::string error;
    ASSERT_EQ(plat::ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error), S_OK) << error;
  }
  // A second domain whose only controller is an LDAP server nobody answers at: the locator
  // finds it, binding through it fails.
  void AddUnreachableDomain() {
    ASSERT_EQ(plat::ads::SaveDomain({"west.example", "WEST", "DC9", false}), 0u);
    plat::ads::ControllerConfig dc9;
    dc9.name = "DC9";
    dc9.domain = "west.example";
    dc9.backend = "ldap";
    dc9.uri = "ldap://127.0.0.1:1";
    dc9.timeout = "2";
    ASSERT_EQ(plat::ads::SaveController(dc9), 0u);
  }
  // corp.example's controller as a backup controller: a primary one is then not found.
  void MakeControllerBackup() {
    plat::ads::ControllerConfig dc1 = *plat::ads::DirectoryConfig::Load().FindController("DC1");
    dc1.primary = false;
    ASSERT_EQ(plat::ads::SaveController(dc1), 0u);
  }

  nimba::test::ScopedNimbaHome home_;
  plat::ui::automation::Automation ui_{plat::ui::automation::ReportToGoogleTest()};
};
