#pragma once
// Access checks: does a caller, known by the SIDs of its token, get the rights it asks for
// from a security descriptor?
#include <optional>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/status.h"
#include "platform/security/access_rights.h"
#include "platform/security/security_descriptor.h"
#include "platform/security/sid.h"

namespace plat::sec {

struct AccessToken {
  Sid user;
  std::vector<Sid> groups;  // including Everyone and Authenticated Users where they apply

  bool Contains(const Sid& sid) const;
};

struct AccessRequest {
  AccessMask desired = 0;  // may hold generic rights and kMaximumAllowed
  GenericMapping mapping = kDirectoryGenericMapping;
  // Directory objects: the object class, property sets, properties or extended rights the
  // request is about. Object ACEs naming an object type apply only when it is listed here.
  std::vector<Guid> object_types;
  // The SID of the object being accessed when it is an account, for PRINCIPAL SELF ACEs.
  std::optional<Sid> principal_self;
};

// Walks the DACL in order: every ACE that applies to the token decides the rights it covers
// that no earlier ACE decided, a deny ACE denying them, an allow ACE granting them. In a
// canonical DACL the deny ACEs come first, so they win. Inherit-only ACEs are skipped; a
// conditional deny ACE counts as applying and a conditional allow ACE as not (conditions are
// not evaluated, so the answer errs towards denial). The owner is granted read control and
// write DAC unless the DACL has OWNER RIGHTS ACEs. No DACL or a NULL DACL grants everything.
//
// Returns S_OK with granted = the desired rights (mapped; with kMaximumAllowed, every right
// the DACL grants), or E_ACCESSDENIED with granted = what was granted.
HRESULT AccessCheck(const SecurityDescriptor& sd, const AccessToken& token, const AccessRequest& request,
                    AccessMask* granted = nullptr);

}  // namespace plat::sec
