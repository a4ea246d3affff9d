// nimba-gpo list: every GPO of the domain, as the console's catalog holds them.
#include "tools/nimba-gpo/gpo_facts.h"
#include "tools/nimba-gpo/session.h"
#include "tools/nimba-gpo/verb.h"

namespace nimba::gpo {
namespace {

Status RunList(Session& session, const Invocation&) {
  CGpoCatalog* catalog = nullptr;
  NIMBA_GPO_TRY(session.LoadCatalog(&catalog));
  // One LinkReader serves every GPO in the loop.
  LinkReader links(session);
  std::vector<GpoFacts> all;
  // GPOs come in the catalog's order. A GPO that cannot be resolved or read stops the whole verb
  // with that error, before anything is printed.
  for (const std::string& path : catalog->paths()) {
    GpoTarget gpo;
    NIMBA_GPO_TRY(ResolveGpoPath(session, path, &gpo));
    GpoFacts facts;
    NIMBA_GPO_TRY(ReadGpoFacts(gpo, links, &facts));
    all.push_back(std::move(facts));
  }

  if (session.json()) {
    nlohmann::json json = nlohmann::json::array();
    for (const GpoFacts& facts : all) json.push_back(FactsToJson(facts, false));
    session.PrintJson(json);
    return {};
  }
  std::ostream& out = session.out();
  out << "GUID\tNAME\tCOMPUTER\tUSER\tSTATUS\tLINKS\n";
  for (const GpoFacts& facts : all) {
    // Each line holds one GPO with tab-separated columns under the header above.
    out << facts.guid << "\t" << facts.name << "\t" << facts.computer_version << "\t" << facts.user_version
        << "\t" << FlagsText(facts.flags) << "\t";
    // The links are joined with "; ", so a GPO that nothing links ends with an empty column.
    for (std::size_t i = 0; i < facts.links.size(); ++i) out << (i ? "; " : "") << LinkText(facts.links[i]);
    out << "\n";
  }
  return {};
}

}  // namespace

const Verb& ListVerb() {
  static const Verb verb{
      .name = "list",
      .summary = "every GPO of the domain: GUID, name, computer and user versions, status, links",
      .details =
          "One line per GPO, in the directory's order, tab-separated under a header line: the GUID,\n"
          "the display name, the computer and user versions, the status (enabled, or which settings\n"
          "are disabled) and the containers that link it, by name, with (enforced) and (disabled)\n"
          "for the link's options. With --json, an array of objects with the same facts.",
      .run = &RunList,
  };
  return verb;
}

}  // namespace nimba::gpo
