#pragma once
// An account as a lookup returns it: its SID, its name, the name of its domain and its kind.
#include <optional>
#include <string>
#include <string_view>

#include "platform/security/sid.h"

namespace plat::sec {

// The kinds of SID the platform's account lookup reports (numbers as the platform has them).
enum class SidKind : int {
  kUser = 1,
  kGroup = 2,
  kDomain = 3,
  kAlias = 4,
  kWellKnownGroup = 5,
  kDeletedAccount = 6,
  kInvalid = 7,
  kUnknown = 8,
  kComputer = 9,
  kLabel = 10,
  kLogonSession = 11,
};

std::string_view SidKindName(SidKind kind);

struct Account {
  Sid sid;
  std::string name;    // "Domain Admins", "Everyone"
  std::string domain;  // "CORP", "NT AUTHORITY", "BUILTIN"; empty for Everyone and its kin
  SidKind kind = SidKind::kUnknown;

  bool operator==(const Account&) const = default;
};

// The trustee text shown for an account: "DOMAIN\name", or the name alone when it has no domain.
std::string TrusteeText(const Account& account);

// The identity of a domain, as the well-known table and SDDL need it to resolve the
// domain-relative accounts (Domain Admins is the domain SID + 512).
struct DomainIdentity {
  Sid sid;                 // S-1-5-21-a-b-c
  std::string flat_name;   // "CORP"
  std::string dns_name;    // "corp.example"
  // The forest root domain, for the enterprise-wide groups (Enterprise Admins, Schema Admins);
  // unset means this domain is the root.
  std::optional<Sid> forest_root_sid;
  std::string forest_root_flat_name;  // empty: this domain's flat name

  const Sid& ForestRoot() const { return forest_root_sid ? *forest_root_sid : sid; }
  const std::string& ForestRootFlatName() const {
    return forest_root_flat_name.empty() ? flat_name : forest_root_flat_name;
  }
};

}  // namespace plat::sec
