/*
 * Runs one nimba-gpo command line. Parse splits the arguments into the common options, the verb
 * (the first plain word), that verb's arguments and its own options. CheckArguments then holds the
 * argument count to the verb's range. A Session is made, connected when the verb needs the domain,
 * and passed to the verb's run function. A help request prints text instead of running. Any
 * failure ends as one line on err; a usage error adds the usage line and a hint, and ExitStatus
 * maps the status to 0, 1 or 2.
 */
#include "tools/nimba-gpo/tool.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "tools/nimba-gpo/session.h"
#include "tools/nimba-gpo/verb.h"

namespace nimba::gpo {
namespace {

constexpr const char* kProgram = "nimba-gpo";

struct CommonOption {
  const char* name;
  const char* value_name;  // null for a flag
  const char* help;
};

// The one list of common options: Parse looks names up here, and OverviewHelp prints them in this
// order.
const CommonOption kCommonOptions[] = {
    {"--home", "DIR", "the platform state folder (default: $NIMBA_HOME, else $XDG_DATA_HOME/nimba)"},
    {"--server", "NAME", "a configured controller, or a domain by name (default: the domain's own controller)"},
    {"--json", nullptr, "the result as JSON on standard output"},
    {"--help", nullptr, "the help of the verb"},
};

const CommonOption* FindCommon(const std::string& name) {
  for (const CommonOption& option : kCommonOptions)
    if (name == option.name) return &option;
  return nullptr;
}

const VerbOption* FindVerbOption(const Verb& verb, const std::string& name) {
  for (const VerbOption& option : verb.options)
    if (option.name == name) return &option;
  return nullptr;
}

struct CommandLine {
  CommonOptions common;
  bool help = false;
  const Verb* verb = nullptr;
  Invocation invocation;
};

// Splits the command line. Common options go anywhere; the verb's own options after the verb.
// "--" ends the options (a GPO named "--x" follows it). "--name=value" equals "--name value".
Status Parse(const std::vector<std::string>& args, CommandLine* line) {
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_end && arg == "--") {
      options_end = true;
      continue;
    }
    // A word is an option only before "--", and only when it starts with "--" and has more after
    // it; "-x" or a lone "-" is a plain word. The first plain word is the verb and the rest are
    // its arguments, e.g. "link Kiosk Sales" gives the verb link with the arguments Kiosk and
    // Sales.
    if (options_end || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (!line->verb) {
        line->verb = FindVerb(arg);
        if (!line->verb) return Usage("unknown verb \"" + arg + "\"");
      } else {
        line->invocation.arguments.push_back(arg);
      }
      continue;
    }

    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    std::optional<std::string> value;
    if (equals != std::string::npos) value = arg.substr(equals + 1);
    const CommonOption* common = FindCommon(name);
    // Common names are looked up first, so a verb option with the same name is never reached. A
    // verb option given before the verb is unknown, because there is no verb yet to check it
    // against.
    const VerbOption* own = common || !line->verb ? nullptr : FindVerbOption(*line->verb, name);
    if (!common && !own)
      return Usage("unknown option " + name + (line->verb ? " for " + line->verb->name : ""));
    const bool takes_value = common ? common->value_name != nullptr : !own->value_name.empty();
    // "--server DC1" takes the next argument as its value, while "--server=DC1" already carries
    // it. A flag given a value, such as "--json=1", is refused.
    if (takes_value && !value) {
      if (i + 1 >= args.size()) return Usage(name + " needs a value");
      value = args[++i];
    }
    if (!takes_value && value) return Usage(name + " takes no value");

    // Values go into a map, so an option given twice keeps its last value.
    if (name == "--home") line->common.home = *value;
    else if (name == "--server") line->common.server = *value;
    else if (name == "--json") line->common.json = true;
    else if (name == "--help") line->help = true;
    else if (takes_value) line->invocation.values[name] = *value;
    else line->invocation.flags.insert(name);
  }
  return {};
}

Status CheckArguments(const Verb& verb, const Invocation& invocation) {
  const std::size_t count = invocation.arguments.size();
  // The range is inclusive: help, with 0 to 1, accepts no argument or one.
  if (count >= verb.min_arguments && count <= verb.max_arguments) return {};
  if (verb.arguments.empty()) return Usage(verb.name + " takes no arguments");
  return Usage(verb.name + " takes " + verb.arguments);
}

}  // namespace

std::string OverviewHelp() {
  std::ostringstream text;
  text << "usage: " << kProgram << " [--home DIR] [--server NAME] [--json] VERB [ARGUMENTS] [OPTIONS]\n\n"
       << "The Group Policy Objects of a domain.\n\nVerbs:\n";
  for (const Verb* verb : AllVerbs()) {
    std::string name = verb->name;
    // Pads the verb name to 14 columns, or to two spaces past a longer name, so the summaries line
    // up; "link" gets ten spaces.
    name.resize(std::max<std::size_t>(name.size() + 2, 14), ' ');
    text << "  " << name << verb->summary << "\n";
  }
  text << "\nOptions of every verb:\n";
  for (const CommonOption& option : kCommonOptions) {
    std::string name = std::string(option.name) + (option.value_name ? std::string(" ") + option.value_name : "");
    name.resize(std::max<std::size_t>(name.size() + 2, 16), ' ');
    text << "  " << name << option.help << "\n";
  }
  text << "\nGPO is a GUID in braces or a display name (a name two GPOs share is refused with their\n"
          "GUIDs). CONTAINER is the domain or an OU: a distinguished name, or the path of OU names\n"
          "below the domain (Headquarters/Sales; corp.example/Headquarters/Sales and corp.example\n"
          "alike).\n\n"
          "Exit status: 0 success, 1 failure (the reason on standard error), 2 usage error.\n"
       << "'" << kProgram << " help VERB' tells more of one verb.\n";
  return text.str();
}

std::string VerbHelp(const Verb& verb) {
  std::ostringstream text;
  text << "usage: " << UsageLine(verb) << "\n\n" << verb.summary << ".\n";
  if (!verb.details.empty()) text << "\n" << verb.details << "\n";
  if (!verb.options.empty()) {
    text << "\nOptions:\n";
    for (const VerbOption& option : verb.options) {
      std::string name = option.name + (option.value_name.empty() ? "" : " " + option.value_name);
      name.resize(std::max<std::size_t>(name.size() + 2, 16), ' ');
      text << "  " << name << option.help << "\n";
    }
  }
  return text.str();
}

int RunNimbaGpo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine line;
  Status status = Parse(args, &line);
  // Help is checked only after a clean parse but before the verb, the argument count or the
  // connection, so "link --help" prints link's help without reaching the domain.
  if (status.ok() && line.help) {
    out << (line.verb ? VerbHelp(*line.verb) : OverviewHelp());
    return 0;
  }
  if (status.ok() && !line.verb) status = Usage("no verb given");
  if (status.ok()) status = CheckArguments(*line.verb, line.invocation);
  if (status.ok()) {
    // NIMBA_HOME is set before the Session exists, so every later read of that variable in this
    // process sees --home.
    if (!line.common.home.empty()) setenv("NIMBA_HOME", line.common.home.c_str(), 1);
    Session session(line.common, out, err);
    // Verbs whose needs_domain is false, such as help, run without connecting.
    if (line.verb->needs_domain) status = session.Connect();
    if (status.ok()) status = line.verb->run(session, line.invocation);
  }
  if (status.ok()) return 0;
  err << kProgram << ": " << status.Message() << "\n";
  // Only usage errors add a usage line: the verb's own when a verb was found, else the general
  // one.
  if (status.code() == kStatusUsage) {
    if (line.verb)
      err << "usage: " << UsageLine(*line.verb) << "\n";
    else
      err << "usage: " << kProgram << " [--home DIR] [--server NAME] [--json] VERB [ARGUMENTS]\n";
    err << "Try '" << kProgram << " help" << (line.verb ? " " + line.verb->name : std::string()) << "'.\n";
  }
  return ExitStatus(status);
}

}  // namespace nimba::gpo
