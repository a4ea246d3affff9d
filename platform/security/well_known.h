#pragma once
// The well-known accounts: fixed SIDs (Everyone, SYSTEM, BUILTIN\Administrators, ...) and the
// accounts every domain has at fixed relative identifiers (Domain Admins = domain + 512, ...),
// with their names, domains, kinds and SDDL two-letter aliases.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/security/account.h"
#include "platform/security/sid.h"

namespace plat::sec {

// Authorities and fixed SIDs used by name elsewhere in the platform.
namespace sids {
inline constexpr Sid kNull{0, {0}};
inline constexpr Sid kEveryone{1, {0}};
inline constexpr Sid kCreatorOwner{3, {0}};
inline constexpr Sid kCreatorGroup{3, {1}};
inline constexpr Sid kOwnerRights{3, {4}};
inline constexpr Sid kNtAuthority{5, {}};
inline constexpr Sid kNetwork{5, {2}};
inline constexpr Sid kInteractive{5, {4}};
inline constexpr Sid kAnonymous{5, {7}};
inline constexpr Sid kEnterpriseDomainControllers{5, {9}};
inline constexpr Sid kPrincipalSelf{5, {10}};
inline constexpr Sid kAuthenticatedUsers{5, {11}};
inline constexpr Sid kLocalSystem{5, {18}};
inline constexpr Sid kLocalService{5, {19}};
inline constexpr Sid kNetworkService{5, {20}};
inline constexpr Sid kBuiltin{5, {32}};
inline constexpr Sid kBuiltinAdministrators{5, {32, 544}};
inline constexpr Sid kBuiltinUsers{5, {32, 545}};
inline constexpr Sid kBuiltinGuests{5, {32, 546}};
}  // namespace sids

// Relative identifiers of the accounts every domain has.
namespace rids {
inline constexpr std::uint32_t kAdministrator = 500;
inline constexpr std::uint32_t kGuest = 501;
inline constexpr std::uint32_t kKrbtgt = 502;
inline constexpr std::uint32_t kDomainAdmins = 512;
inline constexpr std::uint32_t kDomainUsers = 513;
inline constexpr std::uint32_t kDomainGuests = 514;
inline constexpr std::uint32_t kDomainComputers = 515;
inline constexpr std::uint32_t kDomainControllers = 516;
inline constexpr std::uint32_t kCertPublishers = 517;
inline constexpr std::uint32_t kSchemaAdmins = 518;
inline constexpr std::uint32_t kEnterpriseAdmins = 519;
inline constexpr std::uint32_t kGroupPolicyCreatorOwners = 520;
}  // namespace rids

// Where an entry's SID comes from.
enum class WellKnownScope {
  kFixed,        // the SID itself
  kDomain,       // the domain SID + rid
  kForestRoot,   // the forest root domain's SID + rid
};

struct WellKnownAccount {
  WellKnownScope scope;
  Sid sid;              // kFixed only
  std::uint32_t rid;    // kDomain and kForestRoot only
  std::string_view alias;   // SDDL two-letter alias, or empty
  std::string_view name;
  std::string_view domain;  // kFixed: "NT AUTHORITY", "BUILTIN" or empty; others: the domain's flat name
  SidKind kind;
};

std::span<const WellKnownAccount> WellKnownAccounts();

// The SID of an entry for a domain; nullopt for a domain-relative entry without a domain.
std::optional<Sid> WellKnownSid(const WellKnownAccount& entry, const DomainIdentity* domain);

// The entry an SDDL alias ("BA", "DA", case-sensitive as SDDL writes them) names, or nullptr.
const WellKnownAccount* FindSddlAlias(std::string_view alias);

// The entry whose SID this is (domain-relative entries only when domain is given), or nullptr.
const WellKnownAccount* FindWellKnownSid(const Sid& sid, const DomainIdentity* domain);

// The account a well-known SID is: name, domain (the domain's flat name for domain-relative
// ones, and the domain itself for its own SID) and kind. nullopt when the SID is not one.
std::optional<Account> WellKnownAccountOf(const Sid& sid, const DomainIdentity* domain);

}  // namespace plat::sec
