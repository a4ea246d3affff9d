// nimba-gpo create NAME [--link CONTAINER]: a new GPO, linked nowhere or first shown in one
// container, as the console's New Group Policy makes it.
#include "directory/gpo_store.h"
#include "tools/nimba-gpo/arguments.h"
#include "tools/nimba-gpo/session.h"
#include "tools/nimba-gpo/verb.h"

namespace nimba::gpo {
namespace {

Status RunCreate(Session& session, const Invocation& invocation) {
  const std::string& name = invocation.arguments[0];
  ContainerTarget container;
  const bool link = invocation.Has("--link");
  // The container is resolved before anything is created, so a bad --link fails without leaving a
  // new GPO behind.
  if (link) NIMBA_GPO_TRY(ResolveContainer(session, invocation.Value("--link"), &container));
  NIMBA_GPO_TRY(session.RegisterGroupPolicyObject());
  CGpoCatalog* catalog = nullptr;
  NIMBA_GPO_TRY(session.LoadCatalog(&catalog));

  std::string path, link_path;
  // With --link, CreateGPO gets the container's path; without it, CreateUnlinkedGPO is used.
  // Either call fills path with the new GPO's path.
  const HRESULT hr = link ? CreateGPO(*catalog, container.path, Wide(name), &path)
                          : CreateUnlinkedGPO(*catalog, Wide(name), &path, &link_path);
  // A failure with no path means nothing was made. A failure with a path means the GPO exists but
  // the link failed; that case is reported below with the GUID.
  if (FAILED(hr) && path.empty()) return Failed("cannot create the GPO \"" + name + "\"", hr);
  GpoTarget gpo;
  // The new GPO is read back by its path, so the output shows the GUID and name the directory
  // holds rather than the typed name.
  NIMBA_GPO_TRY(ResolveGpoPath(session, path, &gpo));
  // This reports the created-but-unlinked case; the GPO is left in place.
  if (FAILED(hr))
    return Failed("created the GPO " + gpo.guid + " \"" + name + "\" but cannot link it to " + container.canonical, hr);

  if (session.json()) {
    session.PrintJson({{"guid", gpo.guid},
                       {"name", gpo.name},
                       {"dn", gpo.dn.ToString()},
                       {"linkedTo", link ? nlohmann::json(container.canonical) : nlohmann::json()}});
  } else {
    session.out() << "created " << gpo.guid << " \"" << gpo.name << "\"";
    if (link) session.out() << ", linked to " << container.canonical;
    session.out() << "\n";
  }
  return {};
}

}  // namespace

const Verb& CreateVerb() {
  static const Verb verb{
      .name = "create",
      .arguments = "NAME",
      .summary = "a new GPO, linked nowhere or to one container",
      .details =
          "Creates the GPO's directory object and SYSVOL folder through the Group Policy object, as\n"
          "the console's New Group Policy does, and prints its GUID. With --link, the container is\n"
          "checked first and the new link is the container's first shown; a GPO that was created\n"
          "but could not be linked stays, and the failure names its GUID.",
      .options = {{"--link", "CONTAINER", "link the new GPO to this domain or OU"}},
      .min_arguments = 1,
      .max_arguments = 1,
      .run = &RunCreate,
  };
  return verb;
}

}  // namespace nimba::gpo
