#pragma once
// The VEVuzad module registered in a fresh state folder holding the embedded domain
// corp.example (controller DC1, flat name CORP, SYSVOL mapped), the Group Policy object's class
// registered, and a console on the automation display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/automation_gtest.h"
#include "platform/ui/property_sheet.h"
#include "tests/console_driver/console_driver.h"
#include "tests/support/temp_dir.h"

namespace vevuzad::testing {

using mconsole::testing::ConsoleDriver;
using plat::ui::automation::WindowDriver;
using plat::ui::automation::WindowMatch;

inline constexpr const char* kSnapinName = "NIMBA 2000 Administrator";
inline constexpr const char* kRoot = "NIMBA 2000 QRV Administrator [dc1.corp.example]";
inline constexpr const char* kDomain = "NIMBA 2000 QRV Administrator [dc1.corp.example]/corp.example";

class VEVuzadScenario : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the domain the scenario starts from in the fresh state folder: by default a bare
  // corp.example; a scenario may start from a richer one of the same name.
  virtual HRESULT CreateDomain(std::string* error);

  // Adds the snap-in, finishing its Choose Domain page as it opens (the logged-on domain).
  void AddVEVuzad();
  // Adds it and expands the root.
  void AddAndExpand();
  // A second embedded domain, west.example (controller DC2, flat name WEST).
  void CreateWestDomain();
  // The message boxes shown so far, as "caption: text".
  std::vector<std::string> MessageBoxes() const;
  // The console objects of the first snap-in.
  plat::mmc::IComponentData* Data();
  plat::mmc::IComponent* Component();

  nimba::test::ScopedNimbaHome home_;
  plat::ui::automation::Automation ui_{plat::ui::automation::ReportToGoogleTest()};
  std::unique_ptr<ConsoleDriver> console_;
};

}  // namespace vevuzad::testing
