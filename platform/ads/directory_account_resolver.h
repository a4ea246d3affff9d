#pragma once
// Account lookup asked of a domain controller: the well-known accounts and the domain's fixed
// accounts from the platform's table, every other account from the controller's directory
// (users, groups, computers by sAMAccountName or objectSid).
#include <string_view>

#include "platform/security/account_resolver.h"

namespace plat::ads {

class DirectoryAccountResolver : public sec::AccountResolver {
 public:
  HRESULT LookupName(std::string_view controller, std::string_view name,
                     sec::Account* out) override;
  HRESULT LookupSid(std::string_view controller, const sec::Sid& sid, sec::Account* out) override;

  // The domain a controller serves: its SID (the domain object's objectSid) and names.
  static HRESULT DomainOf(std::string_view controller, sec::DomainIdentity* out);
};

}  // namespace plat::ads
