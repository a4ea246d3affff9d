/*
 * Interprets a GPO's DACL entries for its Security page and builds the entries that page writes.
 * EffectOf reduces one ACE to a rights mask plus an apply flag. PermissionsOf ORs these effects
 * into separate allowed and denied totals for one trustee, then compares each total with the masks
 * in kDefinitions. TrusteesOf lists trustees once each, using case-insensitive comparison
 * throughout. ReadAndApplyAces and the predicates at the end give the page what it needs to add an
 * account and to recognise the apply right or a trustee's own ACEs.
 */
#include "platform/grouppolicy/gpo_permissions.h"

#include "platform/base/guid.h"
#include "platform/base/text.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "platform/security/access_rights.h"

namespace plat::gp {
namespace {

namespace rights = sec::rights;

// ACE types and flags as the platform numbers them.
constexpr std::int32_t kAllowed = 0;
constexpr std::int32_t kDenied = 1;
constexpr std::int32_t kAllowedObject = 5;
constexpr std::int32_t kDeniedObject = 6;
// kContainerInherit, kInheritOnly and kInherited are bits of ace_flags. kObjectTypePresent is a
// bit of the separate `flags` field of an object ACE.
constexpr std::int32_t kContainerInherit = 0x02;
constexpr std::int32_t kInheritOnly = 0x08;
constexpr std::int32_t kInherited = 0x10;
constexpr std::int32_t kObjectTypePresent = 0x1;

// A definition counts only when every one of its bits is present, so a trustee with most but not
// all of these rights does not show Full Control.
constexpr sec::AccessMask kFullControl =
    rights::kDsCreateChild | rights::kDsDeleteChild | rights::kDsListChildren | rights::kDsSelf |
    rights::kDsReadProperty | rights::kDsWriteProperty | rights::kDsDeleteTree |
    rights::kDsListObject | rights::kDelete | rights::kReadControl | rights::kWriteDac |
    rights::kWriteOwner;
constexpr sec::AccessMask kRead =
    rights::kDsListChildren | rights::kDsReadProperty | rights::kDsListObject | rights::kReadControl;
constexpr sec::AccessMask kWrite = rights::kDsWriteProperty | rights::kDsSelf;

// One row of the Security page. A zero mask marks the apply right, which is judged by the apply
// flag rather than by mask bits.
struct Definition {
  Permission permission;
  const char* name;
  sec::AccessMask mask;  // 0: the apply right
};

// The order of this table is the order of PermissionsOf's result and of the page's rows.
constexpr Definition kDefinitions[] = {
    {Permission::kFullControl, "Full Control", kFullControl},
    {Permission::kRead, "Read", kRead},
    {Permission::kWrite, "Write", kWrite},
    {Permission::kCreateChildren, "Create All Child Objects", rights::kDsCreateChild},
    {Permission::kDeleteChildren, "Delete All Child Objects", rights::kDsDeleteChild},
    {Permission::kApply, "Apply Group Policy", 0},
};

// What one ACE grants or refuses for the GPO itself: the rights of a plain ACE, and the apply
// right from an object ACE for it (or from the extended-rights bit of a plain ACE).
struct Effect {
  sec::AccessMask mask = 0;
  bool apply = false;
};

// Generic rights are mapped to specific directory rights first, so a generic ACE counts for the
// rights it expands to.
Effect EffectOf(const ads::AceEntry& ace) {
  Effect effect;
  const auto mask = sec::MapGenericRights(static_cast<sec::AccessMask>(ace.access_mask),
                                          sec::kDirectoryGenericMapping);
  // A plain ACE contributes its whole mask. Its control-access bit grants every extended right, so
  // it also counts as the apply right.
  if (ace.ace_type == kAllowed || ace.ace_type == kDenied) {
    effect.mask = mask;
    effect.apply = (mask & rights::kDsControlAccess) != 0;
  } else if (ace.flags & kObjectTypePresent) {
    effect.apply = NamesApplyRight(mask, Guid::Parse(ace.object_type));
  }
  return effect;
}

}  // namespace

// Each ACE is compared with every trustee kept so far, so a later entry differing only in case is
// dropped and the first spelling kept.
std::vector<std::u16string> TrusteesOf(const std::vector<ads::AceEntry>& dacl) {
  std::vector<std::u16string> trustees;
  for (const ads::AceEntry& ace : dacl) {
    bool known = false;
    for (const auto& t : trustees) known = known || EqualsNoCase(t, ace.trustee);
    if (!known) trustees.push_back(ace.trustee);
  }
  return trustees;
}

std::vector<PermissionState> PermissionsOf(const std::vector<ads::AceEntry>& dacl,
                                           std::u16string_view trustee) {
  Effect allowed, denied;
  for (const ads::AceEntry& ace : dacl) {
    // Inherit-only ACEs are skipped because they apply to children, not to the GPO. For example,
    // an ACE with ace_flags 0x0A (container-inherit plus inherit-only) adds nothing.
    if (!EqualsNoCase(ace.trustee, trustee) || (ace.ace_flags & kInheritOnly)) continue;
    const Effect effect = EffectOf(ace);
    // Both denied types go to `denied`. Allowed and denied are totalled independently, so one
    // permission can show as both allowed and denied.
    Effect& into = (ace.ace_type == kDenied || ace.ace_type == kDeniedObject) ? denied : allowed;
    into.mask |= effect.mask;
    into.apply = into.apply || effect.apply;
  }
  std::vector<PermissionState> states;
  for (const Definition& d : kDefinitions) {
    PermissionState state{d.permission, d.name};
    if (d.mask == 0) {
      state.allowed = allowed.apply;
      state.denied = denied.apply;
    } else {
      // The full mask must be covered. For example, an allowed total holding every kRead bit but
      // not kDsWriteProperty gives Read true and Write false.
      state.allowed = (allowed.mask & d.mask) == d.mask;
      state.denied = (denied.mask & d.mask) == d.mask;
    }
    states.push_back(state);
  }
  return states;
}

// Both ACEs are container-inherit and not inherit-only, so they count for the GPO itself and also
// pass down to child objects.
std::vector<ads::AceEntry> ReadAndApplyAces(std::u16string_view trustee) {
  ads::AceEntry read;
  read.trustee = trustee;
  read.access_mask = static_cast<std::int32_t>(kRead);
  read.ace_type = kAllowed;
  read.ace_flags = kContainerInherit;
  ads::AceEntry apply;
  apply.trustee = trustee;
  apply.access_mask = static_cast<std::int32_t>(rights::kDsControlAccess);
  // The apply right is granted as an object ACE: the control-access bit restricted to the apply
  // right's GUID, which NamesApplyRight recognises.
  apply.ace_type = kAllowedObject;
  apply.ace_flags = kContainerInherit;
  apply.flags = kObjectTypePresent;
  apply.object_type = kApplyGroupPolicyRight.ToWide();
  return {read, apply};
}

bool NamesApplyRight(sec::AccessMask mask, const std::optional<Guid>& object_type) {
  // An absent object type never equals the right's GUID, so it is never accepted here.
  return (mask & rights::kDsControlAccess) && object_type == kApplyGroupPolicyRight;
}

bool IsApplyGroupPolicyAce(const sec::Ace& ace) {
  // Only object ACE types qualify, unlike EffectOf, where a plain ACE's control-access bit also
  // counts as the apply right.
  return (ace.type == kAllowedObject || ace.type == kDeniedObject) && NamesApplyRight(ace.mask, ace.object_type);
}

bool IsExplicitAceOf(const ads::AceEntry& ace, std::u16string_view trustee) {
  // An ACE carrying the kInherited bit comes from above, so removing a trustee leaves such ACEs
  // alone.
  return EqualsNoCase(ace.trustee, trustee) && !(ace.ace_flags & kInherited);
}

}  // namespace plat::gp
