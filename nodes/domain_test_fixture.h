#pragma once
// The domain and OU nodes' unit tests: a fresh state folder with the embedded domain
// corp.example (controller DC1, SYSVOL mapped), the Group Policy object's class registered, the
// automation display, and a console that keeps a scope tree.
#include <gtest/gtest.h>

#include <string>

#include "nodes/domain_fake_console.h"
#include "nodes/domain_test_content.h"
#include "platform/ads/store/create_domain.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "tests/support/temp_dir.h"

namespace nodes_testing {

class DomainNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(plat::ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error), S_OK) << error;
    ASSERT_EQ(plat::gp::RegisterGroupPolicyClass(), S_OK);
  }
  // Every window a test expected was shown.
  void TearDown() override {
    for (const std::string& unused : ui_.UnusedHandlers()) ADD_FAILURE() << "not shown: " << unused;
  }

  nimba::test::ScopedNimbaHome home_;
  plat::ui::automation::Automation ui_{plat::ui::automation::ReportToGoogleTest()};
  plat::com::ComPtr<FakeConsole> console_ = plat::com::MakeComObject<FakeConsole>();
};

}  // namespace nodes_testing
