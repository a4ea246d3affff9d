/*
 * Resolves accounts through a directory resolver created for each call. A name that parses as a
 * SID always succeeds; if the controller does not know it, the SID's own text is used as the name,
 * with an unknown kind. Any other name, and any SID passed to LookupAccountSid, fails when the
 * lookup fails.
 */
#include "security/account_lookup.h"

#include "platform/ads/directory_account_resolver.h"

namespace sec = plat::sec;

plat::Expected<sec::Account> ResolveAccount(std::string_view controller, std::string_view name) {
  plat::ads::DirectoryAccountResolver resolver;
  sec::Account account;
  // The SID form is tried first, so an S-form string is never looked up as a name.
  if (const auto sid = sec::Sid::Parse(name)) {
    if (FAILED(resolver.LookupSid(controller, *sid, &account)))
      account = {*sid, sid->ToString(), "", sec::SidKind::kUnknown};
    return account;
  }
  const HRESULT hr = resolver.LookupName(controller, name, &account);
  if (FAILED(hr))
    return plat::Fail(hr, "The account \"" + std::string(name) + "\" cannot be found on " + std::string(controller) +
                              ": " + plat::StatusMessage(hr));
  return account;
}

plat::Expected<sec::Account> LookupAccountSid(std::string_view controller, const sec::Sid& sid) {
  plat::ads::DirectoryAccountResolver resolver;
  sec::Account account;
  const HRESULT hr = resolver.LookupSid(controller, sid, &account);
  if (FAILED(hr))
    return plat::Fail(hr, "The account " + sid.ToString() + " cannot be found on " + std::string(controller) + ": " +
                              plat::StatusMessage(hr));
  return account;
}
