/*
 * Parses account names in their three forms and answers lookups in two ways: a chain that asks
 * resolvers in order, and a resolver that matches names and SIDs against the well-known table,
 * widened by one domain identity when one is given. TrusteeTextOf turns a SID into display text
 * through any resolver, falling back to the SID's string form.
 */
#include "platform/security/account_resolver.h"

#include "platform/base/text.h"
#include "platform/security/well_known.h"

namespace plat::sec {
namespace {

const HRESULT kNoneMapped = HresultFromWin32(ERROR_NONE_MAPPED);

}  // namespace

std::optional<AccountName> ParseAccountName(std::string_view text, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<AccountName> {
    if (why) *why = "\"" + std::string(text) + "\" is not an account name: " + reason;
    return std::nullopt;
  };
  if (text.empty()) return fail("it is empty");
  // The backslash form is checked before "@", so "CORP\a@b" gives domain "CORP" and name "a@b"; an
  // empty part before the backslash is allowed and means no domain.
  const std::size_t slash = text.find('\\');
  if (slash != std::string_view::npos) {
    if (text.find('\\', slash + 1) != std::string_view::npos) return fail("it has more than one backslash");
    if (slash + 1 == text.size()) return fail("nothing follows the backslash");
    return AccountName{std::string(text.substr(0, slash)), std::string(text.substr(slash + 1))};
  }
  const std::size_t at = text.rfind('@');
  if (at != std::string_view::npos) {
    if (at == 0 || at + 1 == text.size()) return fail("a side of its \"@\" is empty");
    return AccountName{std::string(text.substr(at + 1)), std::string(text.substr(0, at))};
  }
  return AccountName{"", std::string(text)};
}

std::string TrusteeTextOf(AccountResolver& resolver, std::string_view controller, const Sid& sid) {
  Account account;
  if (SUCCEEDED(resolver.LookupSid(controller, sid, &account))) return TrusteeText(account);
  return sid.ToString();
}

template <typename Lookup>
HRESULT ChainedAccountResolver::Ask(Lookup lookup) {
  // Starting at ERROR_NONE_MAPPED, an empty chain, or one where every resolver says "no such
  // account", reports that; only the first different failure replaces it.
  HRESULT result = kNoneMapped;
  for (AccountResolver* r : resolvers_) {
    HRESULT hr = lookup(*r);
    if (SUCCEEDED(hr)) return hr;
    if (hr != kNoneMapped && result == kNoneMapped) result = hr;
  }
  return result;
}

HRESULT ChainedAccountResolver::LookupName(std::string_view controller, std::string_view name, Account* out) {
  return Ask([&](AccountResolver& r) { return r.LookupName(controller, name, out); });
}

HRESULT ChainedAccountResolver::LookupSid(std::string_view controller, const Sid& sid, Account* out) {
  return Ask([&](AccountResolver& r) { return r.LookupSid(controller, sid, out); });
}

HRESULT WellKnownAccountResolver::LookupName(std::string_view, std::string_view text, Account* out) {
  auto parsed = ParseAccountName(text);
  if (!parsed) return HresultFromWin32(ERROR_INVALID_NAME);
  // Null when no domain identity was given: domain- and forest-scoped entries then never match,
  // and is_our_domain always returns false.
  const DomainIdentity* domain = domain_ ? &*domain_ : nullptr;
  const std::string& want_domain = parsed->domain;
  const bool any_domain = want_domain.empty();
  auto is_our_domain = [&](std::string_view name) {
    return domain && (EqualsNoCase(name, domain->flat_name) || EqualsNoCase(name, domain->dns_name));
  };

  for (const WellKnownAccount& entry : WellKnownAccounts()) {
    if (!EqualsNoCase(entry.name, parsed->name)) continue;
    bool domain_ok = false;
    switch (entry.scope) {
      // A fixed entry keeps its own domain, so "BUILTIN\SYSTEM" fails while a bare "SYSTEM"
      // matches.
      case WellKnownScope::kFixed:
        domain_ok = any_domain || EqualsNoCase(entry.domain, want_domain);
        break;
      case WellKnownScope::kDomain:
        domain_ok = domain && (any_domain || is_our_domain(want_domain));
        break;
      case WellKnownScope::kForestRoot:
        domain_ok = domain && (any_domain || is_our_domain(want_domain) ||
                               EqualsNoCase(want_domain, domain->ForestRootFlatName()));
        break;
    }
    if (!domain_ok) continue;
    auto sid = WellKnownSid(entry, domain);
    // An entry yielding no SID or no account is skipped, so later entries with the same name still
    // get a chance.
    auto account = sid ? WellKnownAccountOf(*sid, domain) : std::nullopt;
    if (!account) continue;
    *out = *account;
    return S_OK;
  }
  // The domain itself, by its flat or DNS name.
  if (any_domain && is_our_domain(parsed->name)) {
    *out = Account{domain->sid, domain->flat_name, domain->flat_name, SidKind::kDomain};
    return S_OK;
  }
  return kNoneMapped;
}

HRESULT WellKnownAccountResolver::LookupSid(std::string_view, const Sid& sid, Account* out) {
  auto account = WellKnownAccountOf(sid, domain_ ? &*domain_ : nullptr);
  if (!account) return kNoneMapped;
  *out = *account;
  return S_OK;
}

}  // namespace plat::sec
