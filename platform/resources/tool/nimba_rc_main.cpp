// nimba-rc: compiles a module's resource script into a C++ source that carries the module's
// resource table.
//
//   nimba-rc [-I dir]... [-D NAME[=value]]... [--depfile file] -o out.cpp script.rc
//
// Faults are printed as "file:line: reason" on stderr and end with exit status 1; nothing is
// written then.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/atomic_file.h"
#include "platform/base/status.h"
#include "platform/resources/compiler.h"
#include "platform/resources/source_emitter.h"

namespace {

// Prints the usage line and returns 2, so a bad command line exits with a status apart from the 1
// used for compile and write faults.
int Usage() {
  std::fputs("usage: nimba-rc [-I dir]... [-D NAME[=value]]... [--depfile file] -o out.cpp script.rc\n",
             stderr);
  return 2;
}

// A nonzero result from WriteFileAtomically is an error code; Win32Message turns it into text for
// "path: cannot write: message", and false makes main exit with 1.
bool Write(const std::string& path, const std::string& bytes) {
  std::uint32_t error = plat::WriteFileAtomically(path, bytes);
  if (error != 0) {
    std::fprintf(stderr, "%s: cannot write: %s\n", path.c_str(), plat::Win32Message(error).c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  plat::res::CompileOptions options;
  std::string output, depfile, script;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes a flag's value glued on ("-Iinc" gives "inc") or from the next argument ("-I inc",
    // stepping i past it); as the last argument it yields an empty string, which is still stored.
    auto value = [&](const char* flag) -> std::string {
      if (arg.size() > std::strlen(flag)) return arg.substr(std::strlen(flag));
      if (i + 1 < argc) return argv[++i];
      return "";
    };
    // rfind with position 0 only tests for a prefix, so "-I" and "-Idir" both match here.
    if (arg.rfind("-I", 0) == 0) {
      options.include_dirs.push_back(value("-I"));
    } else if (arg.rfind("-D", 0) == 0) {
      std::string def = value("-D");
      // "-DNAME=v" gives ("NAME", "v"); "-DNAME" gives ("NAME", "") because substr up to npos
      // keeps the whole text.
      std::size_t eq = def.find('=');
      options.defines.emplace_back(def.substr(0, eq), eq == std::string::npos ? "" : def.substr(eq + 1));
    } else if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (arg == "--depfile" && i + 1 < argc) {
      depfile = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && script.empty()) {
      script = arg;
    } else {
      return Usage();
    }
  }
  // Both the script and -o are required.
  if (script.empty() || output.empty()) return Usage();

  plat::res::CompileResult result = plat::res::CompileResourceScript(script, options);
  if (!result.ok) {
    std::fprintf(stderr, "%s\n", result.error.ToString().c_str());
    return 1;
  }
  std::string table = plat::res::BuildResourceTable(result.resources);
  // The output is written before the depfile, so a failed depfile write still leaves the new
  // output in place.
  if (!Write(output, plat::res::EmitResourceSource(table, script))) return 1;
  if (!depfile.empty() && !Write(depfile, plat::res::EmitDepfile(output, result.dependencies))) return 1;
  return 0;
}
