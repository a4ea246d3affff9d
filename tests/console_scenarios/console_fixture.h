#pragma once
// A console with the sample snap-in registered, on the automation display, in a fresh
// platform state folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/automation_gtest.h"
#include "tests/console_driver/console_driver.h"
#include "tests/sample_snapin/sample_events.h"
#include "tests/support/temp_dir.h"

namespace mconsole::testing {

// The root's text once the wizard set the label "Lab".
inline constexpr const char* kRoot = "Sample Root [Lab]";
inline std::string Under(const std::string& child) { return std::string(kRoot) + "/" + child; }

class ConsoleScenario : public ::testing::Test {
 protected:
  void SetUp() override;
  // Adds the sample snap-in, answering its wizard with the label "Lab".
  void AddSample();
  // Adds the sample and expands its root.
  void AddAndExpandSample();
  // What the sample snap-in was called with, and forgetting it.
  std::vector<std::string> Events();
  void ClearEvents();
  bool HasEvent(const std::string& event);
  // The sample's next call of this kind fails (see sample::ISampleEvents::FailNext).
  void FailNext(const std::string& call, HRESULT status);

  nimba::test::ScopedNimbaHome home_;
  plat::ui::automation::Automation ui_{plat::ui::automation::ReportToGoogleTest()};
  std::unique_ptr<ConsoleDriver> console_;
};

}  // namespace mconsole::testing
