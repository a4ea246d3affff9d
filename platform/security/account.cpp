/*
 * Turns account data into display text: a readable word for each SID kind, and the "DOMAIN\name"
 * trustee form.
 */
#include "platform/security/account.h"

namespace plat::sec {

std::string_view SidKindName(SidKind kind) {
  switch (kind) {
    case SidKind::kUser: return "user";
    case SidKind::kGroup: return "group";
    case SidKind::kDomain: return "domain";
    case SidKind::kAlias: return "alias";
    case SidKind::kWellKnownGroup: return "well-known group";
    case SidKind::kDeletedAccount: return "deleted account";
    case SidKind::kInvalid: return "invalid";
    case SidKind::kUnknown: return "unknown";
    case SidKind::kComputer: return "computer";
    case SidKind::kLabel: return "label";
    case SidKind::kLogonSession: return "logon session";
  }
  // Reached only for a value outside the listed enumerators, such as a cast from an unlisted
  // platform number.
  return "unknown";
}

std::string TrusteeText(const Account& account) {
  if (account.domain.empty()) return account.name;
  return account.domain + "\\" + account.name;
}

}  // namespace plat::sec
