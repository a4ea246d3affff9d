#pragma once
// Name translation from a distinguished name to the canonical name of an object:
// CN=Sales,OU=East,DC=corp,DC=example -> corp.example/East/Sales; a domain gives
// "corp.example/". The canonical form loses the component types, so only this direction (and
// the identity) is offered.
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace plat::ads {

enum class NameFormat {
  k1779 = 1,       // distinguished name
  kCanonical = 2,  // corp.example/East/Sales
};

// ERROR_DS_NAME_ERROR_NOT_FOUND as a status code: the name cannot be translated.
inline constexpr HRESULT kStatusNameNotFound = HresultFromWin32(8468);

// Converts a name. A name that does not parse, or whose last components are not DC
// components, fails with kStatusNameNotFound; other pairs of formats give E_NOTIMPL.
HRESULT TranslateName(std::u16string_view name, NameFormat from, NameFormat to,
                      std::u16string* out);

}  // namespace plat::ads
