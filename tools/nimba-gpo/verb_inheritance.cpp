// nimba-gpo inheritance CONTAINER [--block|--unblock]: Block Policy Inheritance of the domain
// or an OU, shown or set.
#include "tools/nimba-gpo/arguments.h"
#include "tools/nimba-gpo/session.h"
#include "tools/nimba-gpo/verb.h"

namespace nimba::gpo {
namespace {

Status RunInheritance(Session& session, const Invocation& invocation) {
  const bool block = invocation.Has("--block");
  const bool unblock = invocation.Has("--unblock");
  // The two flags together are refused before the container is even resolved.
  if (block && unblock) return Usage("--block and --unblock exclude each other");
  ContainerTarget container;
  NIMBA_GPO_TRY(ResolveContainer(session, invocation.arguments[0], &container));
  // The setting is written first and then always read back, so the output shows the state the
  // directory holds, not the flag that was given.
  if (block || unblock) {
    // --block writes true and --unblock writes false.
    const HRESULT hr = WriteBlockInheritance(container.path, block);
    if (FAILED(hr)) return Failed("cannot set Block Policy Inheritance of " + container.canonical, hr);
  }
  bool blocked = false;
  const HRESULT hr = ReadBlockInheritance(container.path, &blocked);
  if (FAILED(hr)) return Failed("cannot read Block Policy Inheritance of " + container.canonical, hr);

  if (session.json()) {
    session.PrintJson({{"container", container.canonical}, {"dn", container.dn.ToString()}, {"blocked", blocked}});
  } else {
    // Text output is one line, e.g. "Headquarters/Sales: inheritance blocked".
    session.out() << container.canonical << ": inheritance " << (blocked ? "blocked" : "not blocked") << "\n";
  }
  return {};
}

}  // namespace

const Verb& InheritanceVerb() {
  static const Verb verb{
      .name = "inheritance",
      .arguments = "CONTAINER",
      .summary = "show or set Block Policy Inheritance of the domain or an OU",
      .details =
          "Without an option, tells whether the container blocks the GPOs linked above it (links\n"
          "that are enforced apply all the same); --block and --unblock set it first.",
      .options = {{"--block", "", "block inheritance"}, {"--unblock", "", "let GPOs linked above apply"}},
      .min_arguments = 1,
      .max_arguments = 1,
      .run = &RunInheritance,
  };
  return verb;
}

}  // namespace nimba::gpo
