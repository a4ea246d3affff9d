#pragma once
// The permissions of a GPO as its Security page shows them: the trustees of its DACL and, for
// each, whether the main rights are allowed or denied to it.
#include <string>
#include <vector>

#include "platform/ads/security_view.h"
#include "platform/base/guid.h"
#include "platform/security/ace.h"

namespace plat::gp {

enum class Permission { kFullControl, kRead, kWrite, kCreateChildren, kDeleteChildren, kApply };

struct PermissionState {
  Permission permission;
  const char* name;  // as the page shows it
  bool allowed = false;
  bool denied = false;
};

// The trustees of the ACEs, each once, in the order they first appear.
std::vector<std::u16string> TrusteesOf(const std::vector<ads::AceEntry>& dacl);

// Every main right and whether the trustee's ACEs allow or deny it in full. ACEs that only
// pass down to children (inherit-only) do not count for the GPO itself.
std::vector<PermissionState> PermissionsOf(const std::vector<ads::AceEntry>& dacl,
                                           std::u16string_view trustee);

// The ACEs that give an account read access to the GPO and let the GPO apply to it: what adding
// an account on the Security page grants.
std::vector<ads::AceEntry> ReadAndApplyAces(std::u16string_view trustee);

// Whether rights with this mask and object type are the "Apply Group Policy" right: the
// control-access bit for that right's GUID.
bool NamesApplyRight(sec::AccessMask mask, const std::optional<Guid>& object_type);
// Whether an ACE of the GPO's DACL allows or denies the "Apply Group Policy" right by name
// (an object ACE for that right).
bool IsApplyGroupPolicyAce(const sec::Ace& ace);

// Whether an ACE is the trustee's own (not inherited from the container above).
bool IsExplicitAceOf(const ads::AceEntry& ace, std::u16string_view trustee);

}  // namespace plat::gp
