// nimba-dir: the directory tool for administrators and tests (see dir_commands.h).
#include <iostream>

#include "tools/nimba-dir/dir_commands.h"

int main(int argc, char** argv) {
  return nimba::dir::RunNimbaDir(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
