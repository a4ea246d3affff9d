#pragma once
// How a step of nimba-gpo ends: a plat::Status. Success is exit status 0; a usage error (the
// command line itself is wrong) is 2; any other failure is 1, its reason the one line the user
// reads on standard error.
#include <string>

#include "platform/base/status_or.h"

namespace nimba::gpo {

using plat::Status;

// The code of a usage error (a customer code: no call of the platform returns it).
inline constexpr HRESULT kStatusUsage = MakeStatus(0xA0000002);

inline Status Usage(std::string reason) { return plat::Fail(kStatusUsage, std::move(reason)); }
// A failure the tool itself finds (no GPO of that name, a container of another class, ...).
inline Status Failure(std::string reason) { return plat::Fail(E_FAIL, std::move(reason)); }
// A failed call with what was being done: "cannot read X: <the code's own text>".
Status Failed(const std::string& doing, HRESULT hr);
// The same for a status that may carry its own reason.
Status Failed(const std::string& doing, const Status& status);

int ExitStatus(const Status& status);

// Returns from the calling function with the status of a step that failed.
#define NIMBA_GPO_TRY(step)                           \
  do {                                                \
    if (::plat::Status _s = (step); !_s.ok()) return _s; \
  } while (0)

}  // namespace nimba::gpo
