// nimba-demo [--home DIR]: creates the demo domain corp.example in the platform state folder
// (DIR, else NIMBA_HOME, else the default) and prints one line saying what it made.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/base/state.h"
#include "tools/demo-domain/demo_domain.h"

int main(int argc, char** argv) {
  const std::string usage = "usage: nimba-demo [--home DIR]";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--home" && i + 1 < argc) {
      setenv("NIMBA_HOME", argv[++i], 1);
    } else {
      std::cerr << "nimba-demo: " << (arg == "--home" ? "--home needs a folder" : "unknown argument " + arg)
                << "\n" << usage << "\n";
      return 2;
    }
  }
  std::string error;
  if (FAILED(nimba::demo::CreateDemoDomain(&error))) {
    std::cerr << "nimba-demo: " << error << "\n";
    return 1;
  }
  std::cout << "created " << nimba::demo::DemoDomainSummary() << " in "
            << plat::StateFolder().string() << "\n";
  return 0;
}
