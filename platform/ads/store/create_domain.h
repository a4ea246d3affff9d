#pragma once
// Setting up an embedded domain: its directory file in the state folder, the content of a
// freshly promoted domain, its SYSVOL folder, and its lines in the platform configuration
// ([Domains], [Controllers] and the [Shares] of its SYSVOL; the first domain becomes the
// machine's own).
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace plat::ads::store {

HRESULT CreateEmbeddedDomain(std::string_view dns_name, std::string_view flat_name,
                             std::string_view controller, std::string* error = nullptr);
// The same with a given domain SID instead of a fresh one (a domain set up alike every time).
HRESULT CreateEmbeddedDomain(std::string_view dns_name, std::string_view flat_name,
                             std::string_view controller, std::string_view domain_sid, std::string* error);

}  // namespace plat::ads::store
