#pragma once
// nimba-gpo: the Group Policy Objects of a domain from the command line, over the engines the
// console uses.
//
//   nimba-gpo [--home DIR] [--server NAME] [--json] VERB [ARGUMENTS] [OPTIONS]
//   nimba-gpo help [VERB]
#include <ostream>
#include <string>
#include <vector>

namespace nimba::gpo {

struct Verb;

// Runs one command line (without the program name). Returns the exit status: 0 success, 1 a
// failure (its one-line reason on `err`), 2 a usage error (the reason and the usage on `err`).
int RunNimbaGpo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The overview `nimba-gpo help` prints, and the help of one verb.
std::string OverviewHelp();
std::string VerbHelp(const Verb& verb);

}  // namespace nimba::gpo
