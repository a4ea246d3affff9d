#pragma once
// A GPO's folder in SYSVOL (platform paths, "\\corp.example\sysvol\corp.example\Policies\{GUID}"):
// GPT.INI and the Machine, User and Adm folders.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/status.h"
#include "platform/security/security_descriptor.h"

namespace plat::gp {

inline constexpr std::string_view kGptIni = "GPT.INI";
inline constexpr std::string_view kMachineFolder = "Machine";
inline constexpr std::string_view kUserFolder = "User";
inline constexpr std::string_view kAdmFolder = "Adm";
inline constexpr std::string_view kPolicyFileName = "registry.pol";

// Whether `folder` (a gPCFileSysPath) may be written as the folder of the GPO named `guid` (the
// "{GUID}" of its CN): a path on a share whose last component is that GUID, in any letter case.
// The path comes from the directory, where whoever may edit a GPO may change it; pointed at
// another GPO's folder it would turn an administrator's save, paste or delete into a write over
// that GPO. Every write to a GPO's folder checks this first. E_ADS_PROPERTY_INVALID for a path
// that is not on a share, E_ACCESSDENIED for one that is not the GPO's own; `why` says which.
HRESULT CheckGpoFolderPath(std::string_view folder, std::string_view guid, std::string* why = nullptr);

// Creates the folder of a new GPO: the folder itself (which must not exist yet; the folders
// above it are created as needed), GPT.INI with [General] Version=0 and displayName, and the
// Machine, User and Adm folders. With `security`, the folder gets that owner, group and DACL
// before anything is created in it, so that its content inherits from it (a file system that
// keeps no security takes the folder as it is). On failure nothing of the new folder is left
// behind. Returns a status code; `why` says what failed.
HRESULT CreateGpoFolder(std::string_view folder, std::string_view display_name,
                        std::string* why = nullptr,
                        const sec::SecurityDescriptor* security = nullptr);

// Whether DeleteGpoFolder would remove the whole folder: a read-only file anywhere below it
// gives ERROR_ACCESS_DENIED (as its deletion would), a name that is no file name here
// ERROR_INVALID_NAME (files/folder_walk.h). A missing folder is fine. A symbolic link below it
// is removed as a link, never followed.
HRESULT CheckGpoFolderDeletable(std::string_view folder, std::string* why = nullptr);

// Deletes a GPO's folder with everything in it. A missing folder is success. The check above
// runs first, so a folder that cannot go whole is left as it is.
HRESULT DeleteGpoFolder(std::string_view folder, std::string* why = nullptr);

// [General] Version and displayName of GPT.INI.
HRESULT WriteGptVersion(std::string_view folder, std::uint32_t version);
HRESULT WriteGptDisplayName(std::string_view folder, std::string_view display_name);

}  // namespace plat::gp
