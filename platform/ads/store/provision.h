#pragma once
// The content of a freshly promoted domain: the standard containers, the built-in and domain
// accounts at their fixed relative identifiers, and the controller's computer account.
#include <string_view>

#include "platform/ads/store/directory_store.h"

namespace plat::ads::store {

HRESULT ProvisionDomain(DirectoryStore& store, std::string_view controller_name,
                        std::string* error = nullptr);

}  // namespace plat::ads::store
