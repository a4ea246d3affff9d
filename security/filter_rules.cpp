/*
 * Builds the filter and edit ACEs from the masks in filter_rules.h, recognizes them in a DACL, and
 * derives the current filter from a DACL. Nothing here reads or writes a directory or file:
 * callers supply the ACL and write it back themselves.
 */
#include "security/filter_rules.h"

#include <algorithm>

#include "platform/grouppolicy/gpo_permissions.h"
#include "platform/grouppolicy/group_policy_object.h"

namespace sec = plat::sec;

sec::Ace FilterReadAce(const sec::Sid& sid) { return sec::Ace::Allowed(sid, delegation_mask::kDirectoryRead); }

sec::Ace ApplyGroupPolicyAce(const sec::Sid& sid) {
  return sec::Ace::AllowedObject(sid, delegation_mask::kControlAccess, plat::gp::kApplyGroupPolicyRight);
}

sec::Ace EditAce(const sec::Sid& sid) {
  return sec::Ace::Allowed(sid, delegation_mask::kDirectoryEdit, kInheritFlags);
}

bool IsApplyAllowedAce(const sec::Ace& ace) {
  // Any allowed ACE type qualifies, object ACEs included, but an inherit-only ACE does not.
  return sec::IsAllowAceType(ace.type) && !ace.IsInheritOnly() && plat::gp::IsApplyGroupPolicyAce(ace);
}

bool IsEditAce(const sec::Ace& ace) {
  // Only the plain allowed type counts, not object ACEs; every bit of kDirectoryEdit must be
  // present, so a wider mask also counts.
  return ace.type == sec::ace_type::kAccessAllowed && !ace.IsInheritOnly() &&
         (ace.mask & delegation_mask::kDirectoryEdit) == delegation_mask::kDirectoryEdit;
}

bool AddAceOnce(sec::Acl& acl, sec::Ace ace) {
  // The whole ACE is compared, so the same SID with another mask or other flags is still added.
  if (std::find(acl.aces.begin(), acl.aces.end(), ace) != acl.aces.end()) return false;
  acl.AddCanonical(std::move(ace));
  return true;
}

void AddFilterAces(sec::Acl& dacl, const sec::Sid& sid) {
  AddAceOnce(dacl, FilterReadAce(sid));
  AddAceOnce(dacl, ApplyGroupPolicyAce(sid));
}

std::vector<FilterMember> CurrentFiltersFromDacl(const sec::Acl& dacl, const std::vector<FilterMember>& members) {
  const auto has_apply = [&](const sec::Sid& sid) {
    return std::any_of(dacl.aces.begin(), dacl.aces.end(),
                       [&](const sec::Ace& ace) { return ace.sid == sid && IsApplyAllowedAce(ace); });
  };
  std::vector<FilterMember> filters;
  for (const sec::Ace& ace : dacl.aces) {
    const bool apply = IsApplyAllowedAce(ace);
    // An edit ACE counts only when no apply ACE for the same SID appears anywhere in the DACL,
    // whether before it or after it.
    if (!apply && !(IsEditAce(ace) && !has_apply(ace.sid))) continue;
    const auto member = std::find_if(members.begin(), members.end(),
                                     [&](const FilterMember& m) { return m.sid == ace.sid; });
    // ACEs for SIDs outside members are ignored.
    if (member == members.end()) continue;
    const bool listed = std::any_of(filters.begin(), filters.end(),
                                    [&](const FilterMember& f) { return f.sid == member->sid; });
    if (listed) continue;
    FilterMember filter = *member;
    // An apply ACE keeps the member's own state. An edit ACE toggles a plain user or group to
    // delegated, leaves a computer unchanged, and leaves a state that is already delegated as it
    // is.
    if (!apply && !filter_state::IsDelegated(filter.state)) filter.state = filter_state::ToggleDelegation(filter.state);
    filters.push_back(std::move(filter));
  }
  return filters;
}
