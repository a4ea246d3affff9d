// regmodule: registers or unregisters modules (see regmodule.h).
#include <iostream>

#include "tools/regmodule/regmodule.h"

int main(int argc, char** argv) {
  return nimba::regmodule::RunRegModule(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
