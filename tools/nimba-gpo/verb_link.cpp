// nimba-gpo link GPO CONTAINER [--enforced] [--disabled] [--first]: a new link of a GPO.
#include "tools/nimba-gpo/arguments.h"
#include "tools/nimba-gpo/session.h"
#include "tools/nimba-gpo/verb.h"

namespace nimba::gpo {
namespace {

Status RunLink(Session& session, const Invocation& invocation) {
  GpoTarget gpo;
  ContainerTarget container;
  NIMBA_GPO_TRY(ResolveGpo(session, invocation.arguments[0], &gpo));
  NIMBA_GPO_TRY(ResolveContainer(session, invocation.arguments[1], &container));

  std::vector<LinkEntry> entries;
  std::int32_t block = 0;
  // The container's current links are read first, so a GPO it already links is refused before
  // anything is written.
  HRESULT hr = ReadLinksForPage(container.path, &entries, &block);
  if (FAILED(hr)) return Failed("cannot read the links of " + container.canonical, hr);
  // For example, linking the same GPO to Sales a second time fails here and changes nothing.
  if (!LinksTo(entries, gpo.guid).empty())
    return Failure(gpo.guid + " \"" + gpo.name + "\" is already linked to " + container.canonical);

  const bool enforced = invocation.Has("--enforced");
  const bool disabled = invocation.Has("--disabled");
  const bool first = invocation.Has("--first");
  // Links name the GPO without a server, as the console writes them.
  hr = AddLink(container.path, "LDAP://" + gpo.dn.ToString(), BoxesToOption(enforced, disabled),
               first ? LinkPlace::kShownFirst : LinkPlace::kShownLast);
  // A failed write names the GPO by GUID and the container by its canonical name.
  if (FAILED(hr)) return Failed("cannot link " + gpo.guid + " to " + container.canonical, hr);

  if (session.json()) {
    session.PrintJson({{"guid", gpo.guid},
                       {"name", gpo.name},
                       {"container", container.canonical},
                       {"dn", container.dn.ToString()},
                       {"enforced", enforced},
                       {"disabled", disabled},
                       {"first", first}});
  } else {
    session.out() << "linked " << gpo.guid << " \"" << gpo.name << "\" to " << container.canonical;
    // Only the options that were given are shown in parentheses: "(enforced)", "(disabled)" or
    // "(enforced, disabled)".
    if (enforced || disabled)
      session.out() << " (" << (enforced ? "enforced" : "") << (enforced && disabled ? ", " : "")
                    << (disabled ? "disabled" : "") << ")";
    // Without --first the link was added last, and the text says so.
    session.out() << (first ? ", first" : ", last") << " of its links\n";
  }
  return {};
}

}  // namespace

const Verb& LinkVerb() {
  static const Verb verb{
      .name = "link",
      .arguments = "GPO CONTAINER",
      .summary = "link a GPO to the domain or an OU",
      .details =
          "Adds the link last of the container's links (the lowest precedence), or first with\n"
          "--first, as the console's Link Group Policy does. A GPO the container links already is\n"
          "refused; the link page of the container's properties changes options of a link.",
      .options = {{"--enforced", "", "No Override: the GPO's settings cannot be blocked below"},
                  {"--disabled", "", "the link is there but does not apply"},
                  {"--first", "", "the link comes first of the container's links"}},
      .min_arguments = 2,
      .max_arguments = 2,
      .run = &RunLink,
  };
  return verb;
}

}  // namespace nimba::gpo
