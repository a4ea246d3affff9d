#pragma once
// The demo domain corp.example (flat name CORP, controller DC1) with an organization and GPOs
// that carry real settings, made in the current platform state folder (NIMBA_HOME) so that the
// console has something to show. The content is the same on every run: fixed names, fixed
// GUIDs, fixed creation times of the demo's own objects. Only what the directory makes up for
// every new domain differs: the domain's SID and the GUIDs and times of the objects it makes.
#include <string>

#include "platform/base/status.h"

namespace nimba::demo {

// Creates the domain with its directory, its SYSVOL share (\\corp.example\sysvol and
// \\DC1.corp.example\sysvol, the state folder's "sysvol") and the demo content. A state folder
// that holds corp.example already (configured, or its directory or SYSVOL folder present) is
// refused with HresultFromWin32(ERROR_ALREADY_EXISTS) and left as it is; so is one that names a
// controller DC1 of another domain. `error` says what went wrong.
HRESULT CreateDemoDomain(std::string* error);

// "corp.example (CORP) served by DC1: 11 OUs, 17 users, ..." for the program's summary line.
std::string DemoDomainSummary();

}  // namespace nimba::demo
