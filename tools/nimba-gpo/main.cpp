// nimba-gpo: the command line of the system (see tool.h and README.md).
#include <iostream>

#include "tools/nimba-gpo/tool.h"

int main(int argc, char** argv) {
  return nimba::gpo::RunNimbaGpo(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
