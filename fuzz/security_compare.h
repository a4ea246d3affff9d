#pragma once
// For the security targets: a domain to resolve domain-relative aliases with, and a
// descriptor reduced to what SDDL can say of it.
#include "platform/security/account.h"
#include "platform/security/security_descriptor.h"

namespace fuzz {

inline const plat::sec::DomainIdentity& Domain() {
  static const plat::sec::DomainIdentity domain = [] {
    plat::sec::DomainIdentity d;
    d.sid = *plat::sec::Sid::Parse("S-1-5-21-3623811015-3361044348-30300820");
    d.flat_name = "CORP";
    d.dns_name = "corp.example";
    return d;
  }();
  return domain;
}

// SDDL carries the protected, auto-inherited and auto-inherit-request flags of each ACL that
// is present, each ACE's type, flags, rights, GUIDs and SID, and the ACL revision only as the
// one its ACEs need. Not the other control flags, the resource-manager byte or the bytes after
// an ACE's SID.
inline plat::sec::SecurityDescriptor SddlView(plat::sec::SecurityDescriptor sd) {
  using namespace plat::sec::sd_control;
  std::uint16_t kept = 0;
  if (sd.DaclPresent()) kept |= kDaclProtected | kDaclAutoInherited | kDaclAutoInheritReq;
  if (sd.SaclPresent()) kept |= kSaclProtected | kSaclAutoInherited | kSaclAutoInheritReq;
  sd.control &= kept;
  sd.rm_control = 0;
  for (auto* acl : {&sd.dacl, &sd.sacl}) {
    if (!*acl) continue;
    for (auto& ace : (*acl)->aces) ace.trailer.clear();
    (*acl)->revision = plat::sec::kAclRevision;
    (*acl)->revision = (*acl)->EffectiveRevision();
  }
  return sd;
}

}  // namespace fuzz
