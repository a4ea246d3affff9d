#pragma once
// Automation failures as GoogleTest failures. Include in tests only.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/automation.h"

namespace plat::ui::automation {

inline FailureReporter ReportToGoogleTest() {
  return [](const std::string& message) { ADD_FAILURE() << "automation: " << message; };
}

}  // namespace plat::ui::automation
