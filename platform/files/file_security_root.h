#pragma once
// Where inheritance of file security ends. A path reached through a share ends at the share's
// root folder, whose descriptor (until the folder is given its own) comes from the [ShareSecurity]
// section of the platform configuration, keyed like [Shares], value SDDL:
//   [ShareSecurity]
//   \\corp.example\sysvol = O:BAG:SYD:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;AU)
// A share without an entry gets kDefaultRootSecurity; parts an entry leaves out (owner, group,
// DACL) are taken from it too. Domain-relative aliases (DA, DU, ...) cannot be used there: write
// such accounts in S-form. A local path inside a share's folder ends at that share's root (the
// innermost share when they nest), so a file reads the same both ways; any other local path ends
// at "/", which has the default descriptor.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/files/path.h"
#include "platform/security/security_descriptor.h"

namespace plat::files {

inline constexpr std::string_view kShareSecuritySection = "ShareSecurity";

// Administrators and SYSTEM full control, Authenticated Users read and execute, all inherited
// by files and folders; owned by Administrators.
inline constexpr std::string_view kDefaultRootSecurity =
    "O:BAG:SYD:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;AU)";

struct SecurityScope {
  std::filesystem::path root;    // the folder where inheritance ends
  std::filesystem::path target;  // the file itself: root or a path below it
  sec::SecurityDescriptor root_descriptor;
};

// The scope of an existing file, from the path as the caller wrote it and as it resolved.
// ERROR_INVALID_SECURITY_DESCR when the share's configured descriptor is not valid SDDL.
std::uint32_t SecurityScopeOf(std::string_view platform_path, const LocalPath& resolved,
                              SecurityScope* scope);

}  // namespace plat::files
