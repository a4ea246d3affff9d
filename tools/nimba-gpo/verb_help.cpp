// nimba-gpo help [VERB]: the overview, or the help of one verb.
#include "tools/nimba-gpo/session.h"
#include "tools/nimba-gpo/tool.h"
#include "tools/nimba-gpo/verb.h"

namespace nimba::gpo {
namespace {

// Runs only as the verb "help"; "--help" is handled before any verb runs. An unknown name here is
// a usage error with exit status 2, as on the main command line.
Status RunHelp(Session& session, const Invocation& invocation) {
  if (invocation.arguments.empty()) {
    session.out() << OverviewHelp();
    return {};
  }
  const Verb* verb = FindVerb(invocation.arguments[0]);
  if (!verb) return Usage("unknown verb \"" + invocation.arguments[0] + "\"");
  session.out() << VerbHelp(*verb);
  return {};
}

}  // namespace

const Verb& HelpVerb() {
  static const Verb verb{
      .name = "help",
      .arguments = "[VERB]",
      .summary = "what the verbs do, or what one verb does",
      .max_arguments = 1,
      .needs_domain = false,
      .run = &RunHelp,
  };
  return verb;
}

}  // namespace nimba::gpo
