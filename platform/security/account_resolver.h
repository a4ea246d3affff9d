#pragma once
// Account lookup: name -> SID and SID -> name, asked of a domain controller. The directory
// layer answers from the directory of the named controller; WellKnownAccountResolver answers
// the well-known and built-in accounts without asking anyone.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/security/account.h"
#include "platform/security/sid.h"

namespace plat::sec {

// The forms an account name is given in: "DOMAIN\name" (flat or DNS domain name), "name", and
// "name@domain.dns".
struct AccountName {
  std::string domain;  // empty when the name has none
  std::string name;

  bool operator==(const AccountName&) const = default;
};

// Splits a name into its parts; nullopt (with why) for an empty name or part, more than one
// backslash, or an "@" with nothing on one side.
std::optional<AccountName> ParseAccountName(std::string_view text, std::string* why = nullptr);

class AccountResolver {
 public:
  virtual ~AccountResolver() = default;

  // controller is the domain controller to ask; empty means the local computer. Failures:
  // HresultFromWin32(ERROR_NONE_MAPPED) when no account has the name or SID,
  // HresultFromWin32(ERROR_INVALID_NAME) for a malformed name, or the transport's error.
  virtual HRESULT LookupName(std::string_view controller, std::string_view name, Account* out) = 0;
  virtual HRESULT LookupSid(std::string_view controller, const Sid& sid, Account* out) = 0;
};

// The trustee text of a SID: "DOMAIN\name" (or "name" for accounts without a domain) when it
// resolves, otherwise the SID's S-form.
std::string TrusteeTextOf(AccountResolver& resolver, std::string_view controller, const Sid& sid);

// Asks each resolver in turn and returns the first answer. When none knows the account the
// result is ERROR_NONE_MAPPED, unless one failed otherwise (an unreachable controller), whose
// error is returned instead so that a transport failure is not mistaken for "no such account".
class ChainedAccountResolver : public AccountResolver {
 public:
  explicit ChainedAccountResolver(std::vector<AccountResolver*> resolvers) : resolvers_(std::move(resolvers)) {}

  HRESULT LookupName(std::string_view controller, std::string_view name, Account* out) override;
  HRESULT LookupSid(std::string_view controller, const Sid& sid, Account* out) override;

 private:
  template <typename Lookup>
  HRESULT Ask(Lookup lookup);

  std::vector<AccountResolver*> resolvers_;  // not owned
};

// The well-known accounts (Everyone, NT AUTHORITY\SYSTEM, BUILTIN\Administrators, ...) and,
// given a domain, its accounts at fixed relative identifiers (Domain Admins, ...). Names are
// matched without regard to case. The controller is not consulted.
class WellKnownAccountResolver : public AccountResolver {
 public:
  explicit WellKnownAccountResolver(std::optional<DomainIdentity> domain = std::nullopt)
      : domain_(std::move(domain)) {}

  HRESULT LookupName(std::string_view controller, std::string_view name, Account* out) override;
  HRESULT LookupSid(std::string_view controller, const Sid& sid, Account* out) override;

 private:
  std::optional<DomainIdentity> domain_;
};

}  // namespace plat::sec
