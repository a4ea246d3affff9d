#pragma once
// The GPOs of the demo domain with their settings, and where they are linked.
#include <cstddef>
#include <string>

#include "platform/base/status.h"
#include "tools/demo-domain/demo_directory.h"

namespace nimba::demo {

std::size_t DemoGpoCount();

// Creates every GPO with its settings: SYSVOL files, registry policy, class-store packages,
// options, security filtering.
HRESULT CreateDemoGpos(DemoDirectory& directory, std::string* error);

// Writes the link lists (gPLink) and Block Policy Inheritance (gPOptions) of the domain and
// its OUs, through the directory client as the console writes them.
HRESULT LinkDemoGpos(std::string* error);

}  // namespace nimba::demo
