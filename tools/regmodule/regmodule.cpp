/*
 * Runs the registration command line: options are parsed first, then each named module is
 * registered or unregistered in turn through the platform's activation calls, and the result is
 * reported as text and an exit code. Parsing finishes before any module is touched, so a usage
 * error changes nothing.
 */
#include "tools/regmodule/regmodule.h"

#include "platform/base/status.h"
#include "platform/com/activation.h"

namespace nimba::regmodule {

namespace {

constexpr const char* kUsage = "usage: regmodule [-u] [-s] MODULE...\n";

}  // namespace

int RunRegModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool unregister = false, silent = false;
  std::vector<std::string> modules;
  bool options_done = false;
  for (const std::string& arg : args) {
    // Options are recognised only until "--"; every word after it counts as a module, even one
    // that starts with "-".
    if (!options_done && (arg == "-u" || arg == "--unregister")) {
      unregister = true;
    } else if (!options_done && (arg == "-s" || arg == "--silent")) {
      silent = true;
    } else if (!options_done && (arg == "-h" || arg == "--help")) {
      out << kUsage;
      return 0;
    } else if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      err << "regmodule: unknown option " << arg << "\n" << kUsage;
      return 2;
    } else {
      modules.push_back(arg);
    }
  }
  if (modules.empty()) {
    err << kUsage;
    return 2;
  }
  // Modules are handled in command-line order; the first failure returns 1, and modules handled
  // before it stay as they are.
  for (const std::string& module : modules) {
    std::string detail;
    const HRESULT hr = unregister ? plat::com::UnregisterModule(module, &detail)
                                  : plat::com::RegisterModule(module, &detail);
    if (FAILED(hr)) {
      err << "regmodule: " << module << ": " << (unregister ? "unregistering" : "registering") << " failed: "
          << plat::StatusMessage(hr) << " (" << plat::FormatStatus(hr) << ")";
      if (!detail.empty()) err << ": " << detail;
      err << "\n";
      return 1;
    }
    if (!silent) out << "regmodule: " << (unregister ? "unregistered " : "registered ") << module << "\n";
  }
  return 0;
}

}  // namespace nimba::regmodule
