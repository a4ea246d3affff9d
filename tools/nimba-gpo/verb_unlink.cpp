// nimba-gpo unlink GPO CONTAINER: removes a GPO's link from a container; the GPO stays.
#include "tools/nimba-gpo/arguments.h"
#include "tools/nimba-gpo/session.h"
#include "tools/nimba-gpo/verb.h"

namespace nimba::gpo {
namespace {

// The container's links to the GPO, read again.
Status LinksOfGpo(const ContainerTarget& container, const GpoTarget& gpo, std::size_t* count) {
  std::vector<LinkEntry> entries;
  // ReadLinksForPage also reports a block value, which this count does not use.
  std::int32_t block = 0;
  const HRESULT hr = ReadLinksForPage(container.path, &entries, &block);
  if (FAILED(hr)) return Failed("cannot read the links of " + container.canonical, hr);
  *count = LinksTo(entries, gpo.guid).size();
  return {};
}

Status RunUnlink(Session& session, const Invocation& invocation) {
  GpoTarget gpo;
  ContainerTarget container;
  NIMBA_GPO_TRY(ResolveGpo(session, invocation.arguments[0], &gpo));
  NIMBA_GPO_TRY(ResolveContainer(session, invocation.arguments[1], &container));
  std::size_t links = 0;
  NIMBA_GPO_TRY(LinksOfGpo(container, gpo, &links));
  // Nothing is removed when the container does not link the GPO.
  if (links == 0) return Failure(gpo.guid + " \"" + gpo.name + "\" is not linked to " + container.canonical);

  // RemoveLink takes one entry each time; a list that names the GPO twice loses both.
  while (links > 0) {
    // Each call removes one entry. With two entries naming the GPO, links goes 2 to 1 to 0, so the
    // loop runs twice.
    const HRESULT hr = RemoveLink(gpo.path, container.path);
    if (FAILED(hr)) return Failed("cannot unlink " + gpo.guid + " from " + container.canonical, hr);
    std::size_t left = 0;
    // The links are re-read after every removal because success alone does not show whether an
    // entry went.
    NIMBA_GPO_TRY(LinksOfGpo(container, gpo, &left));
    // If the count did not drop, looping again would never end, so the verb stops with a failure.
    if (left >= links)
      return Failure("cannot unlink " + gpo.guid + " from " + container.canonical +
                     ": its link names the GPO in another letter case");
    links = left;
  }

  // Reports only after every entry naming the GPO is gone.
  if (session.json()) {
    session.PrintJson({{"guid", gpo.guid},
                       {"name", gpo.name},
                       {"container", container.canonical},
                       {"dn", container.dn.ToString()}});
  } else {
    session.out() << "unlinked " << gpo.guid << " \"" << gpo.name << "\" from " << container.canonical << "\n";
  }
  return {};
}

}  // namespace

const Verb& UnlinkVerb() {
  // Built once on first call; both arguments are required.
  static const Verb verb{
      .name = "unlink",
      .arguments = "GPO CONTAINER",
      .summary = "remove a GPO's link from the domain or an OU; the GPO stays",
      .details = "A container that does not link the GPO is an error.",
      .min_arguments = 2,
      .max_arguments = 2,
      .run = &RunUnlink,
  };
  return verb;
}

}  // namespace nimba::gpo
