#pragma once
// nimba-gpo's tests run the program's whole command line on the demo domain corp.example, made
// afresh in a state folder of each test's own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/grouppolicy/group_policy_object.h"
#include "tests/support/temp_dir.h"
#include "tools/demo-domain/demo_domain.h"
#include "tools/nimba-gpo/tool.h"

namespace nimba::gpo {

struct ToolResult {
  int status;
  std::string out;
  std::string err;
};

class NimbaGpoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(demo::CreateDemoDomain(&error), S_OK) << error;
    // create and delete make the Group Policy object by class id, as the console does.
    ASSERT_EQ(plat::gp::RegisterGroupPolicyClass(), S_OK);
  }

  // nimba-gpo --home <this test's state folder> args...
  ToolResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--home", home_.path().string()});
    std::ostringstream out, err;
    const int status = RunNimbaGpo(args, out, err);
    return {status, out.str(), err.str()};
  }

  // The line of `text` that starts with `start`, or "".
  static std::string LineStartingWith(const std::string& text, const std::string& start) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(start, 0) == 0) return line;
    return "";
  }

  nimba::test::ScopedNimbaHome home_;
};

}  // namespace nimba::gpo
