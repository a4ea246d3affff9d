/*
 * Evaluates a security descriptor's DACL against a token's SIDs for the requested rights. Generic
 * rights in the request and each ACE go through the request's mapping and are limited to what a
 * DACL can grant; ACEs are walked in order with the first decision on each bit standing. The
 * owner's implicit rights are set before the walk, and finish turns the granted mask into the
 * result.
 */
#include "platform/security/access_check.h"

#include <algorithm>

#include "platform/security/well_known.h"

namespace plat::sec {
namespace {

// Ordinary ACEs, and object ACEs without an object type, apply to every request; otherwise the
// type must be listed in the request.
bool AppliesToObjectTypes(const Ace& ace, const AccessRequest& request) {
  if (!ace.IsObjectAce() || !ace.object_type) return true;
  return std::find(request.object_types.begin(), request.object_types.end(), *ace.object_type) !=
         request.object_types.end();
}

}  // namespace

bool AccessToken::Contains(const Sid& sid) const {
  return sid == user || std::find(groups.begin(), groups.end(), sid) != groups.end();
}

HRESULT AccessCheck(const SecurityDescriptor& sd, const AccessToken& token, const AccessRequest& request,
                    AccessMask* granted_out) {
  // The maximum-allowed bit is taken out before mapping so only real rights are compared.
  const bool maximum = request.desired & rights::kMaximumAllowed;
  const AccessMask desired =
      MapGenericRights(request.desired & ~rights::kMaximumAllowed, request.mapping);
  // Rights a DACL can grant: the mapped "all" plus the specific and standard bits. Access to
  // the SACL needs a privilege, which no DACL hands out.
  const AccessMask grantable = (request.mapping.all | 0x0000FFFF | rights::kStandardRequired |
                                rights::kSynchronize) & ~rights::kAccessSystemSecurity;
  // Succeeds when every desired bit is granted; on success the caller gets the desired rights, or
  // with maximum allowed everything granted, and on failure whatever was granted.
  auto finish = [&](AccessMask granted) {
    const AccessMask needed = desired;
    const bool ok = (needed & ~granted) == 0;
    if (granted_out) *granted_out = ok ? (maximum ? granted : desired) : granted;
    return ok ? S_OK : E_ACCESSDENIED;
  };

  // Without a DACL everything grantable is granted, though the SACL bit is still kept out.
  if (!sd.dacl) return finish(grantable);

  const bool is_owner = sd.owner && token.Contains(*sd.owner);
  // Inherit-only ACEs and ACEs of opaque layout do not count as OWNER RIGHTS entries.
  const bool owner_rights_listed =
      std::any_of(sd.dacl->aces.begin(), sd.dacl->aces.end(), [](const Ace& a) {
        return !a.IsInheritOnly() && a.Layout() != AceLayout::kOpaque && a.sid == sids::kOwnerRights;
      });

  AccessMask granted = 0;
  AccessMask denied = 0;
  // Set before the walk, so a later deny cannot take these bits back: a deny only marks bits not
  // yet granted.
  if (is_owner && !owner_rights_listed) granted |= rights::kReadControl | rights::kWriteDac;

  for (const Ace& ace : sd.dacl->aces) {
    if (ace.IsInheritOnly()) continue;
    const bool deny = IsDenyAceType(ace.type);
    const bool allow = IsAllowAceType(ace.type);
    if (!deny && !allow) continue;
    // Conditional allow ACEs are skipped; conditional deny ACEs fall through and are applied.
    if (allow && IsCallbackAceType(ace.type)) continue;
    // An ACE matches the token's SIDs, OWNER RIGHTS when the caller is the owner, or PRINCIPAL
    // SELF when the request names a principal that the token contains.
    const bool applies = token.Contains(ace.sid) ||
                         (ace.sid == sids::kOwnerRights && is_owner) ||
                         (ace.sid == sids::kPrincipalSelf && request.principal_self &&
                          token.Contains(*request.principal_self));
    if (!applies || !AppliesToObjectTypes(ace, request)) continue;
    const AccessMask mask = MapGenericRights(ace.mask, request.mapping) & grantable;
    // The first ACE to touch a bit decides it: with (A;;0x1)(D;;0x1) bit 0x1 stays granted.
    if (deny)
      denied |= mask & ~granted;
    else
      granted |= mask & ~denied;
  }
  return finish(granted);
}

}  // namespace plat::sec
