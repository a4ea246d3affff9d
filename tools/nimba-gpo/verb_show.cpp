// nimba-gpo show GPO: one GPO with its extension lists and its folder.
#include "tools/nimba-gpo/gpo_facts.h"
#include "tools/nimba-gpo/session.h"
#include "tools/nimba-gpo/verb.h"

namespace nimba::gpo {
namespace {

// The verb allows exactly one argument, so arguments[0] always exists; it is resolved to a GPO
// before its facts are read.
Status RunShow(Session& session, const Invocation& invocation) {
  GpoTarget gpo;
  NIMBA_GPO_TRY(ResolveGpo(session, invocation.arguments[0], &gpo));
  LinkReader links(session);
  GpoFacts facts;
  // The LinkReader lets the facts include the containers that link this GPO.
  NIMBA_GPO_TRY(ReadGpoFacts(gpo, links, &facts));
  if (session.json()) {
    session.PrintJson(FactsToJson(facts, true));
    return {};
  }
  // Labels are padded so that every value starts in the same column.
  std::ostream& out = session.out();
  out << "GUID:                " << facts.guid << "\n"
      << "Name:                " << facts.name << "\n"
      << "DN:                  " << facts.dn << "\n"
      << "Folder:              " << facts.folder << "\n"
      << "Computer version:    " << facts.computer_version << "\n"
      << "User version:        " << facts.user_version << "\n"
      << "Status:              " << FlagsText(facts.flags) << "\n"
      << "Computer extensions: " << facts.machine_extensions << "\n"
      << "User extensions:     " << facts.user_extensions << "\n"
      << "Links:               ";
  // With no links the label is followed by "none". Otherwise the first link shares the "Links:"
  // line, and each later link is indented to the same column.
  if (facts.links.empty()) out << "none\n";
  for (std::size_t i = 0; i < facts.links.size(); ++i)
    out << (i ? "                     " : "") << LinkText(facts.links[i]) << "\n";
  return {};
}

}  // namespace

const Verb& ShowVerb() {
  // Built once on first call and shared after that.
  static const Verb verb{
      .name = "show",
      .arguments = "GPO",
      .summary = "one GPO: what list tells, its extension lists and its folder",
      .details =
          "The GUID, name, distinguished name, SYSVOL folder (gPCFileSysPath), computer and user\n"
          "versions, status, the computer and user extension lists as the directory holds them, and\n"
          "the containers that link the GPO. With --json, one object with the same facts.",
      .min_arguments = 1,
      .max_arguments = 1,
      .run = &RunShow,
  };
  return verb;
}

}  // namespace nimba::gpo
