#pragma once
// One verb of nimba-gpo: its name, arguments, options and help, and the function that runs it.
// Every verb lives in a file of its own (verb_<name>.cpp) that defines `const Verb& <Name>Verb()`;
// verbs.def lists them, in the order `nimba-gpo help` shows them. See README.md.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/nimba-gpo/tool_status.h"

namespace nimba::gpo {

class Session;

struct VerbOption {
  std::string name;        // "--link"
  std::string value_name;  // "CONTAINER"; empty for an option that takes no value
  std::string help;        // one line
};

// The command line as the verb gets it: the common options are taken out, the verb's own are
// checked against its list.
struct Invocation {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> values;  // options with a value, by name
  std::set<std::string> flags;                // options without one

  bool Has(const std::string& flag) const { return flags.count(flag) || values.count(flag); }
  // The value of an option, or `fallback` when it was not given.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
};

struct Verb {
  std::string name{};       // "link"
  std::string arguments{};  // "GPO CONTAINER", as the usage line shows them
  std::string summary{};    // one line for the list of verbs
  std::string details{};    // what `help VERB` adds: the verb's effect, its output, its failures
  std::vector<VerbOption> options{};
  std::size_t min_arguments = 0;
  std::size_t max_arguments = 0;
  // Connect to the domain (--server, else the configured domain's controller) before running.
  bool needs_domain = true;
  Status (*run)(Session& session, const Invocation& invocation) = nullptr;
};

// Every verb, in the order of verbs.def.
const std::vector<const Verb*>& AllVerbs();
// The verb of that name, or null.
const Verb* FindVerb(std::string_view name);

// "nimba-gpo link GPO CONTAINER [--enforced] [--disabled] [--first]"
std::string UsageLine(const Verb& verb);

#define NIMBA_GPO_VERB(Name) const Verb& Name##Verb();
#include "tools/nimba-gpo/verbs.def"
#undef NIMBA_GPO_VERB

}  // namespace nimba::gpo
