#pragma once
// The security-descriptor view of a directory object: its nTSecurityDescriptor as a list of
// ACEs the way the platform's ACE objects show them (trustee text, access mask, type, flags,
// object-type flags, object types as GUID text), ACEs removed and added, and the descriptor
// put back for the object's next SetInfo.
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/directory_object.h"
#include "platform/security/account_resolver.h"
#include "platform/security/security_descriptor.h"

namespace plat::ads {

struct AceEntry {
  // "DOMAIN\name", a well-known name ("Everyone"), or the SID's S-form when it does not resolve.
  std::u16string trustee;
  std::int32_t access_mask = 0;
  std::int32_t ace_type = 0;
  std::int32_t ace_flags = 0;
  // Object-type flags: 1 when object_type is set, 2 when inherited_object_type is set.
  std::int32_t flags = 0;
  std::u16string object_type;            // "{EDACFD8F-FFB3-11D1-B41D-00A0C968F939}" or empty
  std::u16string inherited_object_type;  // likewise

  bool operator==(const AceEntry&) const = default;
};

class SecurityDescriptorView {
 public:
  // Reads the object's nTSecurityDescriptor. Trustees are resolved by `resolver` (default: the
  // directory of the object's server). E_ADS_PROPERTY_NOT_FOUND when the object has none,
  // HresultFromWin32(ERROR_INVALID_SECURITY_DESCR) (or the part's error) when it does not parse.
  static HRESULT Read(DirectoryObject& object, std::unique_ptr<SecurityDescriptorView>* out,
                      sec::AccountResolver* resolver = nullptr);

  // The DACL's ACEs in order (empty when there is no DACL).
  const std::vector<AceEntry>& Dacl() const { return dacl_; }
  const sec::SecurityDescriptor& descriptor() const { return sd_; }

  // Removes the first ACE equal to `ace`; HresultFromWin32(ERROR_NOT_FOUND) when none is.
  HRESULT RemoveAce(const AceEntry& ace);
  // Appends an ACE. The trustee is a name the controller resolves or a SID's S-form
  // (ERROR_NONE_MAPPED when neither); GUID text that does not parse is E_INVALIDARG.
  HRESULT AddAce(const AceEntry& ace);
  // Puts the descriptor into the object's cache as its nTSecurityDescriptor; SetInfo stores it.
  HRESULT Store(DirectoryObject& object) const;

 private:
  AceEntry ViewOf(const sec::Ace& ace) const;

  std::string controller_;
  sec::AccountResolver* resolver_ = nullptr;
  std::unique_ptr<sec::AccountResolver> own_resolver_;
  sec::SecurityDescriptor sd_;
  std::vector<AceEntry> dacl_;
};

}  // namespace plat::ads
