// nimba-gpo delete GPO: removes every link to the GPO, then the GPO itself.
#include "directory/gpo_store.h"
#include "tools/nimba-gpo/arguments.h"
#include "tools/nimba-gpo/session.h"
#include "tools/nimba-gpo/verb.h"

namespace nimba::gpo {
namespace {

// Joins the canonical names of the link paths with ", "; an empty list gives an empty string.
std::string Names(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) names += (names.empty() ? "" : ", ") + CanonicalNameOfPath(path);
  return names;
}

Status RunDelete(Session& session, const Invocation& invocation) {
  GpoTarget gpo;
  NIMBA_GPO_TRY(ResolveGpo(session, invocation.arguments[0], &gpo));
  NIMBA_GPO_TRY(session.RegisterGroupPolicyObject());

  GpoDeletion deletion;
  // deletion is filled even on failure: the links removed so far, the step where it stopped, and
  // any reason.
  const HRESULT hr = DeleteGPOWithLinks(gpo.path, session.controller(), false, &deletion);
  const std::string what = gpo.guid + " \"" + gpo.name + "\"";
  if (FAILED(hr)) {
    // A failure still names the containers whose link was already removed before the step that
    // failed.
    const std::string unlinked =
        deletion.unlinked.empty() ? "" : " (its links went from " + Names(deletion.unlinked) + ")";
    // A reason recorded by the deletion replaces the code's own text, and Failed still appends the
    // code.
    const Status status = deletion.why.empty() ? Status(hr) : plat::Fail(hr, deletion.why);
    // The step where deletion stopped picks the message: at unlinking the GPO stays, at opening it
    // could not be reached, and any later step failed on the delete itself.
    switch (deletion.stopped_at) {
      case GpoDeleteStep::kUnlink: return Failed("cannot remove every link of " + what + "; it stays" + unlinked, status);
      case GpoDeleteStep::kOpen: return Failed("cannot open " + what + unlinked, status);
      default: return Failed("cannot delete " + what + unlinked, status);
    }
  }

  if (session.json()) {
    nlohmann::json unlinked = nlohmann::json::array();
    // In JSON the removed links are an array of canonical names, empty when nothing linked the
    // GPO.
    for (const std::string& path : deletion.unlinked) unlinked.push_back(CanonicalNameOfPath(path));
    session.PrintJson({{"guid", gpo.guid}, {"name", gpo.name}, {"unlinked", unlinked}});
  } else {
    session.out() << "deleted " << what;
    if (!deletion.unlinked.empty()) session.out() << " and its links from " << Names(deletion.unlinked);
    session.out() << "\n";
  }
  return {};
}

}  // namespace

const Verb& DeleteVerb() {
  static const Verb verb{
      .name = "delete",
      .arguments = "GPO",
      .summary = "delete a GPO with every link to it",
      .details =
          "Removes the GPO's link from every domain and OU that links it, then its directory object\n"
          "and SYSVOL folder. A link that cannot be removed keeps the GPO; nothing asks first.",
      .min_arguments = 1,
      .max_arguments = 1,
      .run = &RunDelete,
  };
  return verb;
}

}  // namespace nimba::gpo
