/*
 * Sets up each scenario and gives it helpers. Setup creates the starting domain, registers the
 * module and the Group Policy class, and binds a console driver to the automation display.
 * Teardown fails the test for every queued window handler that never fired. The helpers add the
 * snap-in by finishing its Choose Domain page, expand the root, add a second domain, list message
 * boxes from the automation history, and reach the first snap-in's console objects, so Data and
 * Component need a snap-in already added.
 */
#include "snapin/scenarios/scenario_fixture.h"

#include "platform/ads/store/create_domain.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "platform/ui/property_sheet.h"

namespace vevuzad::testing {

using namespace plat;

void VEVuzadScenario::SetUp() {
  std::string error;
  // CreateDomain is virtual, so a derived scenario can start from a richer domain before anything
  // is registered.
  ASSERT_EQ(CreateDomain(&error), S_OK) << error;
  ASSERT_EQ(ConsoleDriver::Register(NIMBA_VEVUZAD_MODULE), S_OK);
  // The snap-in creates the Group Policy object by class id.
  ASSERT_EQ(gp::RegisterGroupPolicyClass(), S_OK);
  console_ = std::make_unique<ConsoleDriver>(ui_);
}

HRESULT VEVuzadScenario::CreateDomain(std::string* error) {
  return ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", error);
}

void VEVuzadScenario::TearDown() {
  for (const std::string& unused : ui_.UnusedHandlers()) ADD_FAILURE() << "not shown: " << unused;
}

void VEVuzadScenario::AddVEVuzad() {
  ASSERT_TRUE(console_->AddSnapin(kSnapinName, [](WindowDriver& w) {
    // The page is finished unchanged, after checking that it offers corp.example.
    EXPECT_EQ(w.Control(219).Text(), "corp.example");
    EXPECT_TRUE(w.Click(ui::kIdFinish));
  }));
}

void VEVuzadScenario::AddAndExpand() {
  AddVEVuzad();
  ASSERT_TRUE(console_->Expand(kRoot));
}

void VEVuzadScenario::CreateWestDomain() {
  std::string error;
  ASSERT_EQ(ads::store::CreateEmbeddedDomain("west.example", "WEST", "DC2", &error), S_OK) << error;
}

std::vector<std::string> VEVuzadScenario::MessageBoxes() const {
  std::vector<std::string> boxes;
  for (const auto& shown : ui_.History())
    if (shown.kind == ui::WindowKind::kMessageBox) boxes.push_back(shown.title + ": " + shown.text);
  return boxes;
}

// Reads front() of the console's snap-in list, so this is only valid after AddVEVuzad has
// succeeded; Component below has the same rule.
mmc::IComponentData* VEVuzadScenario::Data() { return console_->console().snapins().front()->data.Get(); }

mmc::IComponent* VEVuzadScenario::Component() { return console_->console().snapins().front()->component.Get(); }

}  // namespace vevuzad::testing
