#pragma once
// The organization of the demo domain: its OUs, and the users, groups and computers in them and
// in the standard CN=Users and CN=Computers containers.
#include <cstddef>
#include <string>

#include "platform/base/status.h"
#include "tools/demo-domain/demo_directory.h"

namespace nimba::demo {

struct DemoCounts {
  std::size_t ous = 0;
  std::size_t users = 0;
  std::size_t groups = 0;
  std::size_t computers = 0;
};

// How many of each the demo adds (besides what every new domain holds).
DemoCounts DemoAccountCounts();

// Adds the OUs, then the users and computers, then the groups with their members.
HRESULT AddDemoAccounts(DemoDirectory& directory, std::string* error);

}  // namespace nimba::demo
