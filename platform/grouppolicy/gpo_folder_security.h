#pragma once
// A GPO's folder carries the security of the GPO itself: whoever may read or edit the GPO in
// the directory may read or edit its files. The folder's descriptor is derived from the GPO's
// nTSecurityDescriptor: the same owner, group and control flags, and each allowing ACE (object
// ACEs with their object type too) passed down to every file and folder below, its directory
// rights turned into the file rights they stand for. CREATOR OWNER's ACE applies to what is
// created below only; denying ACEs and the Pre-Windows 2000 Compatible Access group's ACEs do
// not carry over. This is the descriptor a controller's own tools expect on a GPO's folder.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/status.h"
#include "platform/security/security_descriptor.h"

namespace plat::gp {

// The file rights a directory access mask stands for on the GPO's folder.
sec::AccessMask FileRightsOfDirectoryRights(sec::AccessMask directory_rights);

sec::SecurityDescriptor FolderSecurityOfGpo(const sec::SecurityDescriptor& gpo);

// The descriptor for the folder of the GPO whose directory path is `gpo_path`, from the GPO's
// descriptor as the directory holds it.
HRESULT FolderSecurityForGpo(std::u16string_view gpo_path, sec::SecurityDescriptor* out,
                             std::string* why);

}  // namespace plat::gp
