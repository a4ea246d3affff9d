#pragma once
// The descriptor a file or folder holds itself: the binary self-relative form in the extended
// attribute "user.nimba.sd". Only owner, group, the DACL and its protected flag are kept; a
// file without the attribute inherits everything (file_security.h).
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/security/security_descriptor.h"

namespace plat::files {

inline constexpr const char kSecurityAttributeName[] = "user.nimba.sd";

// *sd is nullopt when the file holds no descriptor, also when its file system keeps no
// extended attributes. A value that is not a well-formed descriptor gives
// ERROR_INVALID_SECURITY_DESCR (or the SID / ACL error of the part at fault).
std::uint32_t ReadOwnSecurity(const std::filesystem::path& file,
                              std::optional<sec::SecurityDescriptor>* sd);
// ERROR_NOT_SUPPORTED where the file system keeps no extended attributes.
std::uint32_t WriteOwnSecurity(const std::filesystem::path& file, const sec::SecurityDescriptor& sd);
// Removing a descriptor the file does not have succeeds.
std::uint32_t RemoveOwnSecurity(const std::filesystem::path& file);

// For tests: while alive, the descriptor is looked for under a name no file system supports,
// so every file behaves as on a file system without extended attributes.
class ScopedSecurityAttributeUnsupported {
 public:
  ScopedSecurityAttributeUnsupported();
  ~ScopedSecurityAttributeUnsupported();
  ScopedSecurityAttributeUnsupported(const ScopedSecurityAttributeUnsupported&) = delete;
  ScopedSecurityAttributeUnsupported& operator=(const ScopedSecurityAttributeUnsupported&) = delete;
};

}  // namespace plat::files
