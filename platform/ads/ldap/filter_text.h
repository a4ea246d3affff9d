#pragma once
// A parsed filter in the form sent to the server.
#include <string>

#include "platform/ads/core/filter.h"

namespace plat::ads::ldap {

// The RFC 4515 text of the filter with every byte outside printable ASCII escaped as \xx, so
// binary assertion values (a SID, a GUID) travel intact and no value can change the
// filter's structure.
std::string FilterText(const Filter& filter);

}  // namespace plat::ads::ldap
