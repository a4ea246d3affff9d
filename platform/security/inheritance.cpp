#include "platform/security/inheritance.h"

#include <algorithm>

#include "platform/security/well_known.h"

namespace plat::sec {
namespace {

using namespace ace_flag;

// Flags that describe the ACE itself rather than its inheritance (audit success / failure).
std::uint8_t OwnFlags(const Ace& ace) {
  return static_cast<std::uint8_t>(ace.flags & ~(kInheritance | kInherited));
}

bool NeedsResolving(const Ace& ace) {
  return (ace.mask & rights::kGenericMask) || ace.sid == sids::kCreatorOwner || ace.sid == sids::kCreatorGroup;
}

// The copy of an ACE that takes effect on this object: generic rights mapped, CREATOR OWNER
// and CREATOR GROUP replaced by the object's owner and group.
Ace Resolved(Ace ace, std::uint8_t flags, const InheritanceContext& ctx) {
  ace.flags = flags;
  ace.mask = MapGenericRights(ace.mask, ctx.mapping);
  if (ace.sid == sids::kCreatorOwner) ace.sid = ctx.owner;
  else if (ace.sid == sids::kCreatorGroup) ace.sid = ctx.group;
  return ace;
}

Ace WithFlags(Ace ace, std::uint8_t flags) {
  ace.flags = flags;
  return ace;
}

// Adds an ACE that is effective here and, when inheritable_flags is not zero, passes on to
// children with those flags. Generic content splits it in two: the resolved effective copy,
// then an inherit-only copy that keeps the generic content for the next generation.
void AddEffective(std::vector<Ace>& out, const Ace& ace, std::uint8_t base_flags,
                  std::uint8_t inheritable_flags, const InheritanceContext& ctx) {
  if (!NeedsResolving(ace)) {
    out.push_back(WithFlags(ace, static_cast<std::uint8_t>(base_flags | inheritable_flags)));
    return;
  }
  out.push_back(Resolved(ace, base_flags, ctx));
  if (inheritable_flags)
    out.push_back(WithFlags(ace, static_cast<std::uint8_t>(base_flags | inheritable_flags | kInheritOnly)));
}

// The creator's explicit ACEs, as they take effect on the new object. An ACE that needs no
// resolving is kept exactly as given.
std::vector<Ace> ExplicitAces(const Acl& acl, const InheritanceContext& ctx) {
  std::vector<Ace> out;
  for (const Ace& ace : acl.aces) {
    if (ace.IsInherited()) continue;  // only the parent hands out inherited ACEs
    if (ace.IsInheritOnly() || ace.Layout() == AceLayout::kOpaque || !NeedsResolving(ace)) {
      out.push_back(ace);
      continue;
    }
    const bool inheritable = ctx.is_container && (ace.flags & (kObjectInherit | kContainerInherit));
    out.push_back(Resolved(ace, inheritable ? OwnFlags(ace) : ace.flags, ctx));
    if (inheritable) out.push_back(WithFlags(ace, static_cast<std::uint8_t>(ace.flags | kInheritOnly)));
  }
  return out;
}

struct AclParts {
  bool* null_acl;
  std::uint16_t protect;
  std::uint16_t auto_inherited;
};

AclParts Parts(SecurityDescriptor& sd, bool dacl) {
  using namespace sd_control;
  return dacl ? AclParts{&sd.null_dacl, kDaclProtected, kDaclAutoInherited}
              : AclParts{&sd.null_sacl, kSaclProtected, kSaclAutoInherited};
}

std::optional<Acl>& MutableAcl(SecurityDescriptor& sd, bool dacl) { return dacl ? sd.dacl : sd.sacl; }
const std::optional<Acl>& AclOf(const SecurityDescriptor& sd, bool dacl) { return dacl ? sd.dacl : sd.sacl; }

Acl MakeAcl(std::vector<Ace> aces) {
  Acl acl;
  acl.aces = std::move(aces);
  acl.revision = acl.EffectiveRevision();
  return acl;
}

}  // namespace

std::vector<Ace> InheritedAces(const Acl& parent, const InheritanceContext& ctx) {
  std::vector<Ace> out;
  for (const Ace& ace : parent.aces) {
    if (ace.Layout() == AceLayout::kOpaque) continue;
    const bool oi = ace.flags & kObjectInherit;
    const bool ci = ace.flags & kContainerInherit;
    const bool np = ace.flags & kNoPropagateInherit;
    if (!oi && !ci) continue;
    const bool class_matches = !(ace.IsObjectAce() && ace.inherited_object_type) ||
                               (ctx.object_class && *ctx.object_class == *ace.inherited_object_type);
    const std::uint8_t base = static_cast<std::uint8_t>(OwnFlags(ace) | kInherited);
    const std::uint8_t passed_on = static_cast<std::uint8_t>(ace.flags & (kObjectInherit | kContainerInherit));

    if (!ctx.is_container) {
      if (oi && class_matches) AddEffective(out, ace, base, 0, ctx);
      continue;
    }
    const bool effective = ci && class_matches;
    const bool propagates = !np;
    if (effective)
      AddEffective(out, ace, base, propagates ? passed_on : 0, ctx);
    else if (propagates)
      out.push_back(WithFlags(ace, static_cast<std::uint8_t>(base | passed_on | kInheritOnly)));
  }
  return out;
}

SecurityDescriptor ComputeChildDescriptor(const SecurityDescriptor* parent, const SecurityDescriptor* creator,
                                          const InheritanceContext& ctx) {
  SecurityDescriptor sd;
  sd.owner = creator && creator->owner ? *creator->owner : ctx.owner;
  sd.group = creator && creator->group ? *creator->group : ctx.group;
  InheritanceContext resolved = ctx;
  resolved.owner = *sd.owner;
  resolved.group = *sd.group;

  for (bool dacl : {true, false}) {
    AclParts parts = Parts(sd, dacl);
    const bool creator_protected = creator && (creator->control & parts.protect);
    const bool creator_null = creator && (dacl ? creator->null_dacl : creator->null_sacl) && !AclOf(*creator, dacl);
    const std::optional<Acl>* creator_acl = creator ? &AclOf(*creator, dacl) : nullptr;

    std::vector<Ace> aces;
    if (creator_acl && *creator_acl) aces = ExplicitAces(**creator_acl, resolved);
    if (creator_protected) {
      sd.control |= parts.protect | parts.auto_inherited;
      if (creator_null) *parts.null_acl = true;
      else if (creator_acl && *creator_acl) MutableAcl(sd, dacl) = MakeAcl(std::move(aces));
      continue;
    }
    if (parent && AclOf(*parent, dacl)) {
      auto inherited = InheritedAces(*AclOf(*parent, dacl), resolved);
      aces.insert(aces.end(), inherited.begin(), inherited.end());
    }
    const bool from_creator = creator_acl && *creator_acl;
    if (aces.empty() && !from_creator) {
      // Neither the creator nor the parent says anything. A missing DACL would let everyone
      // in, so the object gets the default DACL or else an empty one (only its owner may then
      // set a DACL); a missing SACL just means no auditing.
      if (creator_null) {
        *parts.null_acl = true;
      } else if (dacl) {
        MutableAcl(sd, dacl) = ctx.default_dacl ? MakeAcl(ExplicitAces(*ctx.default_dacl, resolved)) : Acl{};
      }
      continue;
    }
    MutableAcl(sd, dacl) = MakeAcl(std::move(aces));
    sd.control |= parts.auto_inherited;
  }
  return sd;
}

SecurityDescriptor ReapplyInheritance(const SecurityDescriptor& object, const SecurityDescriptor* parent,
                                      const InheritanceContext& ctx) {
  SecurityDescriptor sd = object;
  InheritanceContext resolved = ctx;
  if (object.owner) resolved.owner = *object.owner;
  if (object.group) resolved.group = *object.group;

  for (bool dacl : {true, false}) {
    AclParts parts = Parts(sd, dacl);
    if (sd.control & parts.protect) continue;
    std::vector<Ace> aces;
    if (const auto& own = AclOf(object, dacl))
      for (const Ace& ace : own->aces)
        if (!ace.IsInherited()) aces.push_back(ace);
    if (parent && AclOf(*parent, dacl)) {
      auto inherited = InheritedAces(*AclOf(*parent, dacl), resolved);
      aces.insert(aces.end(), inherited.begin(), inherited.end());
    }
    if (aces.empty() && !AclOf(object, dacl)) continue;  // nothing there, nothing arriving
    std::uint8_t revision = AclOf(object, dacl) ? AclOf(object, dacl)->revision : kAclRevision;
    Acl acl = MakeAcl(std::move(aces));
    acl.revision = std::max(acl.revision, revision);
    MutableAcl(sd, dacl) = std::move(acl);
    *parts.null_acl = false;
    sd.control |= parts.auto_inherited;
  }
  return sd;
}

}  // namespace plat::sec
