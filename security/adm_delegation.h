#pragma once
// Delegation of a GPO's ADM files: the files of its ADM folder as the connected controller
// serves it, the accounts each file is delegated to, and delegating and withdrawing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status_or.h"
#include "platform/security/account.h"

// The GPO's ADM folder through the controller, ending in a separator:
// "\\DC1.corp.example\sysvol\corp.example\Policies\{GUID}\ADM\".
plat::Expected<std::string> AdmFolderOf(std::string_view gpo_path, std::string_view controller);

// The names of the files (not folders) in the ADM folder; none when the folder does not exist.
plat::Expected<std::vector<std::string>> ListAdmFiles(std::string_view adm_folder);

struct AdmDelegate {
  plat::sec::Account account;
  bool is_user = false;  // the list shows users and all other accounts with their own images
};

// The accounts an ADM file is delegated to: every access-allowed ACE of its DACL with all bits of
// 0x1200BD whose SID the controller knows as a user, group, alias or well-known group, each once,
// leaving out SYSTEM and the administrators' groups (Domain Admins, Administrators, Enterprise
// Admins), who can always edit.
plat::Expected<std::vector<AdmDelegate>> ListAdmDelegates(std::string_view controller, std::string_view file);
