#pragma once
// The security descriptor of a directory object, read and written part by part as the
// platform's named-security-info calls do for directory objects (the object's
// nTSecurityDescriptor; file_security.h is their counterpart for files).
#include <cstdint>

#include "platform/ads/directory_object.h"
#include "platform/base/status.h"
#include "platform/security/security_descriptor.h"

namespace plat::ads {

// The parts named by `info` (security_info bits) of the object's descriptor.
// E_ADS_PROPERTY_NOT_FOUND when the object has none, ERROR_INVALID_SECURITY_DESCR (or the part's
// error) when it does not parse.
HRESULT GetObjectSecurity(DirectoryObject& object, std::uint32_t info, sec::SecurityDescriptor* sd);

// Writes the parts named by `info` of `sd` and commits the object (with any other change pending
// on it). The descriptor written holds only those parts, and the directory keeps the parts it
// lacks as they are (an LDAP server is told by the SD-flags control): writing the DACL alone
// needs no right to the owner and cannot change it.
HRESULT SetObjectSecurity(DirectoryObject& object, std::uint32_t info, const sec::SecurityDescriptor& sd);

}  // namespace plat::ads
