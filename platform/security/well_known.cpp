/*
 * Holds a constant table of well-known accounts and answers lookups over it: from an entry to its
 * SID, from a two-letter SDDL alias to an entry, and from a SID back to an entry or a full
 * Account. An entry is either a fixed SID or a relative identifier. A relative identifier becomes
 * a SID only when joined to a DomainIdentity's own SID or to its forest root's SID, so
 * domain-relative entries are skipped when no domain is passed. Every search scans the table in
 * declaration order and returns the first hit, so table order decides between entries that could
 * both match.
 */
#include "platform/security/well_known.h"

#include <array>

namespace plat::sec {
namespace {

using K = SidKind;

// Builds a kFixed entry; rid is left 0 because only kDomain and kForestRoot entries read it.
constexpr WellKnownAccount Fixed(Sid sid, std::string_view alias, std::string_view name,
                                 std::string_view domain, SidKind kind) {
  return {WellKnownScope::kFixed, sid, 0, alias, name, domain, kind};
}
// Puts rid as the single sub-authority under authority 5, e.g. Nt(18, ...) gives Sid(5, {18}), the
// same value as sids::kLocalSystem.
constexpr WellKnownAccount Nt(std::uint32_t rid, std::string_view alias, std::string_view name) {
  return Fixed(Sid(5, {rid}), alias, name, "NT AUTHORITY", K::kWellKnownGroup);
}
// Prefixes the rid with sub-authority 32, so Builtin(544, ...) gives Sid(5, {32, 544}), equal to
// sids::kBuiltinAdministrators.
constexpr WellKnownAccount Builtin(std::uint32_t rid, std::string_view alias, std::string_view name) {
  return Fixed(Sid(5, {32, rid}), alias, name, "BUILTIN", K::kAlias);
}
// Leaves sid and domain empty; WellKnownSid and WellKnownAccountOf supply both from the
// DomainIdentity at lookup time.
constexpr WellKnownAccount InDomain(std::uint32_t rid, std::string_view alias, std::string_view name,
                                    SidKind kind) {
  return {WellKnownScope::kDomain, Sid(), rid, alias, name, {}, kind};
}
// Like InDomain, but resolved against domain->ForestRoot(), and always of kind kGroup.
constexpr WellKnownAccount InForestRoot(std::uint32_t rid, std::string_view alias,
                                        std::string_view name) {
  return {WellKnownScope::kForestRoot, Sid(), rid, alias, name, {}, K::kGroup};
}
// Places level as the single sub-authority under authority 16.
constexpr WellKnownAccount Label(std::uint32_t level, std::string_view alias, std::string_view name) {
  return Fixed(Sid(16, {level}), alias, name, "Mandatory Label", K::kLabel);
}

// Order matters because FindSddlAlias and FindWellKnownSid return the first matching entry.
// Entries with an empty alias can never be found by FindSddlAlias, which only accepts
// two-character aliases.
constexpr auto kTable = std::to_array<WellKnownAccount>({
    Fixed(Sid(0, {0}), "", "NULL SID", "", K::kWellKnownGroup),
    Fixed(Sid(1, {0}), "WD", "Everyone", "", K::kWellKnownGroup),
    Fixed(Sid(2, {0}), "", "LOCAL", "", K::kWellKnownGroup),
    Fixed(Sid(2, {1}), "", "CONSOLE LOGON", "", K::kWellKnownGroup),
    Fixed(Sid(3, {0}), "CO", "CREATOR OWNER", "", K::kWellKnownGroup),
    Fixed(Sid(3, {1}), "CG", "CREATOR GROUP", "", K::kWellKnownGroup),
    Fixed(Sid(3, {2}), "", "CREATOR OWNER SERVER", "", K::kWellKnownGroup),
    Fixed(Sid(3, {3}), "", "CREATOR GROUP SERVER", "", K::kWellKnownGroup),
    Fixed(Sid(3, {4}), "OW", "OWNER RIGHTS", "", K::kWellKnownGroup),
    Fixed(Sid(5, {}), "", "NT AUTHORITY", "NT AUTHORITY", K::kDomain),
    Nt(1, "", "DIALUP"),
    Nt(2, "NU", "NETWORK"),
    Nt(3, "", "BATCH"),
    Nt(4, "IU", "INTERACTIVE"),
    Nt(6, "SU", "SERVICE"),
    Nt(7, "AN", "ANONYMOUS LOGON"),
    Nt(8, "", "PROXY"),
    Nt(9, "ED", "ENTERPRISE DOMAIN CONTROLLERS"),
    Nt(10, "PS", "SELF"),
    Nt(11, "AU", "Authenticated Users"),
    Nt(12, "RC", "RESTRICTED"),
    Nt(13, "", "TERMINAL SERVER USER"),
    Nt(14, "", "REMOTE INTERACTIVE LOGON"),
    Nt(15, "", "This Organization"),
    Nt(17, "", "IUSR"),
    Nt(18, "SY", "SYSTEM"),
    Nt(19, "LS", "LOCAL SERVICE"),
    Nt(20, "NS", "NETWORK SERVICE"),
    Nt(33, "WR", "WRITE RESTRICTED"),
    Nt(1000, "", "Other Organization"),
    Fixed(Sid(5, {64, 10}), "", "NTLM Authentication", "NT AUTHORITY", K::kWellKnownGroup),
    Fixed(Sid(5, {64, 14}), "", "SChannel Authentication", "NT AUTHORITY", K::kWellKnownGroup),
    Fixed(Sid(5, {64, 21}), "", "Digest Authentication", "NT AUTHORITY", K::kWellKnownGroup),
    Fixed(Sid(5, {84, 0, 0, 0, 0, 0}), "UD", "USER MODE DRIVERS", "NT AUTHORITY", K::kWellKnownGroup),
    Fixed(Sid(5, {32}), "", "BUILTIN", "BUILTIN", K::kDomain),
    Builtin(544, "BA", "Administrators"),
    Builtin(545, "BU", "Users"),
    Builtin(546, "BG", "Guests"),
    Builtin(547, "PU", "Power Users"),
    Builtin(548, "AO", "Account Operators"),
    Builtin(549, "SO", "Server Operators"),
    Builtin(550, "PO", "Print Operators"),
    Builtin(551, "BO", "Backup Operators"),
    Builtin(552, "RE", "Replicator"),
    Builtin(554, "RU", "Pre-Windows 2000 Compatible Access"),
    Builtin(555, "RD", "Remote Desktop Users"),
    Builtin(556, "NO", "Network Configuration Operators"),
    Builtin(557, "", "Incoming Forest Trust Builders"),
    Builtin(558, "MU", "Performance Monitor Users"),
    Builtin(559, "LU", "Performance Log Users"),
    Builtin(560, "", "Windows Authorization Access Group"),
    Builtin(561, "", "Terminal Server License Servers"),
    Builtin(562, "", "Distributed COM Users"),
    Builtin(568, "IS", "IIS_IUSRS"),
    Builtin(569, "CY", "Cryptographic Operators"),
    Builtin(573, "ER", "Event Log Readers"),
    Builtin(574, "CD", "Certificate Service DCOM Access"),
    Builtin(575, "RA", "RDS Remote Access Servers"),
    Builtin(576, "ES", "RDS Endpoint Servers"),
    Builtin(577, "MS", "RDS Management Servers"),
    Builtin(578, "HA", "Hyper-V Administrators"),
    Builtin(579, "AA", "Access Control Assistance Operators"),
    Builtin(580, "RM", "Remote Management Users"),
    Fixed(Sid(15, {2, 1}), "AC", "ALL APPLICATION PACKAGES", "APPLICATION PACKAGE AUTHORITY",
          K::kWellKnownGroup),
    Label(4096, "LW", "Low Mandatory Level"),
    Label(8192, "ME", "Medium Mandatory Level"),
    Label(8448, "MP", "Medium Plus Mandatory Level"),
    Label(12288, "HI", "High Mandatory Level"),
    Label(16384, "SI", "System Mandatory Level"),
    Fixed(Sid(18, {1}), "AS", "Authentication authority asserted identity", "", K::kWellKnownGroup),
    Fixed(Sid(18, {2}), "SS", "Service asserted identity", "", K::kWellKnownGroup),
    InDomain(rids::kAdministrator, "LA", "Administrator", K::kUser),
    InDomain(rids::kGuest, "LG", "Guest", K::kUser),
    InDomain(rids::kKrbtgt, "", "krbtgt", K::kUser),
    InDomain(rids::kDomainAdmins, "DA", "Domain Admins", K::kGroup),
    InDomain(rids::kDomainUsers, "DU", "Domain Users", K::kGroup),
    InDomain(rids::kDomainGuests, "DG", "Domain Guests", K::kGroup),
    InDomain(rids::kDomainComputers, "DC", "Domain Computers", K::kGroup),
    InDomain(rids::kDomainControllers, "DD", "Domain Controllers", K::kGroup),
    InDomain(rids::kCertPublishers, "CA", "Cert Publishers", K::kAlias),
    InDomain(rids::kGroupPolicyCreatorOwners, "PA", "Group Policy Creator Owners", K::kGroup),
    InDomain(521, "", "Read-only Domain Controllers", K::kGroup),
    InDomain(522, "CN", "Cloneable Domain Controllers", K::kGroup),
    InDomain(525, "AP", "Protected Users", K::kGroup),
    InDomain(526, "KA", "Key Admins", K::kGroup),
    InDomain(553, "RS", "RAS and IAS Servers", K::kAlias),
    InDomain(571, "", "Allowed RODC Password Replication Group", K::kAlias),
    InDomain(572, "", "Denied RODC Password Replication Group", K::kAlias),
    InForestRoot(498, "RO", "Enterprise Read-only Domain Controllers"),
    InForestRoot(rids::kSchemaAdmins, "SA", "Schema Admins"),
    InForestRoot(rids::kEnterpriseAdmins, "EA", "Enterprise Admins"),
    InForestRoot(527, "EK", "Enterprise Key Admins"),
});

}  // namespace

// The span views the namespace-level constant table, so it stays valid for the whole run of the
// program.
std::span<const WellKnownAccount> WellKnownAccounts() { return kTable; }

// A kFixed entry ignores domain. kDomain and kForestRoot entries combine entry.rid with the
// domain's SID or its forest root through WithRid, and give nullopt when domain is null.
std::optional<Sid> WellKnownSid(const WellKnownAccount& entry, const DomainIdentity* domain) {
  switch (entry.scope) {
    case WellKnownScope::kFixed: return entry.sid;
    case WellKnownScope::kDomain: return domain ? domain->sid.WithRid(entry.rid) : std::nullopt;
    case WellKnownScope::kForestRoot:
      return domain ? domain->ForestRoot().WithRid(entry.rid) : std::nullopt;
  }
  // Reached only for a scope value outside the three enumerators.
  return std::nullopt;
}

const WellKnownAccount* FindSddlAlias(std::string_view alias) {
  // Every alias in the table is either two characters or empty, so any other length, including an
  // empty argument, cannot match and returns early.
  if (alias.size() != 2) return nullptr;
  // The comparison is exact and case-sensitive.
  for (const auto& entry : kTable)
    if (entry.alias == alias) return &entry;
  return nullptr;
}

const WellKnownAccount* FindWellKnownSid(const Sid& sid, const DomainIdentity* domain) {
  // All kFixed entries come before the domain-relative ones in kTable, so they are always tried
  // first.
  for (const auto& entry : kTable) {
    switch (entry.scope) {
      case WellKnownScope::kFixed:
        if (entry.sid == sid) return &entry;
        break;
      case WellKnownScope::kDomain:
        // A match needs the trailing rid to equal entry.rid and the SID to lie in the given
        // domain, so a rid of 512 alone is not enough. Without a domain, these entries are
        // skipped.
        if (domain && sid.Rid() == entry.rid && sid.IsInDomain(domain->sid)) return &entry;
        break;
      case WellKnownScope::kForestRoot:
        // The same test is made against the forest root, so Schema Admins matches only a SID under
        // ForestRoot() ending in rids::kSchemaAdmins.
        if (domain && sid.Rid() == entry.rid && sid.IsInDomain(domain->ForestRoot())) return &entry;
        break;
    }
  }
  return nullptr;
}

std::optional<Account> WellKnownAccountOf(const Sid& sid, const DomainIdentity* domain) {
  // The domain's own SID has no table entry, so it is answered here as a kDomain account whose
  // name and domain are both the flat name.
  if (domain && sid == domain->sid)
    return Account{sid, domain->flat_name, domain->flat_name, SidKind::kDomain};
  const WellKnownAccount* entry = FindWellKnownSid(sid, domain);
  if (!entry) return std::nullopt;
  Account account{sid, std::string(entry->name), std::string(entry->domain), entry->kind};
  // domain is non-null here, because FindWellKnownSid returns kDomain or kForestRoot entries only
  // when a domain was passed. The table domain of those entries is empty, so it is filled from the
  // DomainIdentity.
  if (entry->scope == WellKnownScope::kDomain) account.domain = domain->flat_name;
  if (entry->scope == WellKnownScope::kForestRoot) account.domain = domain->ForestRootFlatName();
  return account;
}

}  // namespace plat::sec
