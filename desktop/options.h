#pragma once
// The desktop's command line:
//   webdesk [--port N] [--run PROGRAM [ARGS...]]
// --port 0 takes any free port; everything after --run is the program and its arguments.
#include <optional>
#include <string>
#include <vector>

namespace webdesk {

inline constexpr int kDefaultPort = 8450;

struct Options {
  int port = kDefaultPort;
  std::vector<std::string> run;  // empty: start no program
  bool help = false;
};

// nullopt with 'error' set for a command line that makes no sense.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

const char* Usage();

}  // namespace webdesk
