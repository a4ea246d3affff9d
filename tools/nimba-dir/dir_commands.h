#pragma once
// nimba-dir: creates embedded directories and moves entries in and out of any configured
// directory as LDIF.
//
//   nimba-dir [--home DIR] create DOMAIN_DNS --flat FLAT --controller NAME
//   nimba-dir [--home DIR] import [--server NAME] FILE.ldif
//   nimba-dir [--home DIR] export [--server NAME] BASE_DN
//   nimba-dir [--home DIR] search [--server NAME] [--scope base|one|sub] BASE_DN FILTER [ATTR...]
//   nimba-dir [--home DIR] show [--server NAME] DN
//
// --home is the platform state folder; --server picks a configured controller (default: the
// controller of the domain the names belong to).
#include <ostream>
#include <string>
#include <vector>

namespace nimba::dir {

// Runs one command line (without the program name); returns the exit code: 0 success, 1 a
// failure of the command, 2 a usage error. Messages go to `err`.
int RunNimbaDir(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nimba::dir
