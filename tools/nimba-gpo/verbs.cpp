/*
 * Holds the verb table and the helpers shared by the command line: option lookup with a fallback,
 * the list of every verb generated from verbs.def, lookup of a verb by name, and the one-line
 * usage text built from a verb's arguments and options.
 */
#include "tools/nimba-gpo/verb.h"

namespace nimba::gpo {

// Returns the option's value, or `fallback` when the option was not given.
std::string Invocation::Value(const std::string& name, const std::string& fallback) const {
  const auto it = values.find(name);
  return it == values.end() ? fallback : it->second;
}

// Each NIMBA_GPO_VERB(Name) line in verbs.def expands to &NameVerb(), so the list follows that
// file's order and is built once.
const std::vector<const Verb*>& AllVerbs() {
  static const std::vector<const Verb*> verbs = {
#define NIMBA_GPO_VERB(Name) &Name##Verb(),
#include "tools/nimba-gpo/verbs.def"
#undef NIMBA_GPO_VERB
  };
  return verbs;
}

// Linear, exact, case-sensitive match; an unknown name gives nullptr.
const Verb* FindVerb(std::string_view name) {
  for (const Verb* verb : AllVerbs())
    if (verb->name == name) return verb;
  return nullptr;
}

// Example: unlink gives "nimba-gpo unlink GPO CONTAINER", and search gives "nimba-gpo search
// [--criteria FILE]".
std::string UsageLine(const Verb& verb) {
  std::string line = "nimba-gpo " + verb.name;
  if (!verb.arguments.empty()) line += " " + verb.arguments;
  for (const VerbOption& option : verb.options) {
    line += " [" + option.name;
    if (!option.value_name.empty()) line += " " + option.value_name;
    line += "]";
  }
  return line;
}

}  // namespace nimba::gpo
