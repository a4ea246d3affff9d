#pragma once
// regmodule: registers or unregisters module files through their own entry points, as the
// platform's registration tool does.
//
//   regmodule [-u] [-s] MODULE...
//
// -u (--unregister) runs DllUnregisterServer instead of DllRegisterServer; -s (--silent) keeps
// quiet on success. Modules are handled in order; the first failure stops the run.
#include <ostream>
#include <string>
#include <vector>

namespace nimba::regmodule {

// Runs one command line (without the program name); returns the exit code: 0 success, 1 a
// module that could not be (un)registered, 2 a usage error. Messages go to `err`.
int RunRegModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nimba::regmodule
