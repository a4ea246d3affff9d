#pragma once
// A fixture with the automation display and the sample dialog open (modeless, shown), for
// tests of single controls.
#include <gtest/gtest.h>

#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "platform/ui/ui_test_support.h"

namespace plat::ui::test {

class SampleDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg.Create());
    WindowSystem::Get().Show(dlg.hwnd());
    dlg.log.clear();
  }
  automation::ControlDriver Control(std::uint32_t id) { return window().Control(id); }
  automation::WindowDriver window() { return automation::WindowDriver(dlg.hwnd()); }

  automation::Automation ui{automation::ReportToGoogleTest()};
  LoggingDialog dlg{SampleTemplate()};
};

}  // namespace plat::ui::test
