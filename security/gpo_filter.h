#pragma once
// Security filtering of one GPO, given by its directory path and the connected controller: the
// account's ACEs on the GPO object (its nTSecurityDescriptor, DACL only) and on the GPO's folder
// as the controller serves it. Accounts are named as ResolveAccount takes them and found by SID,
// so "corp\sales staff" is the same account as "CORP\Sales Staff" and "OTHERDOM\jdoe" is not
// "CORP\jdoe". A failure's reason names the account and the GPO.
#include <string_view>

#include "platform/base/status_or.h"

// Makes the GPO apply to the account: Read and "Apply Group Policy" on the object, read and
// execute on the folder (inherited by what is below).
plat::Status AddFilter(std::string_view gpo_path, std::string_view controller, std::string_view account);

// Takes the account out of the filter and the delegation: its ACEs leave the GPO object, the
// folder and everything below the folder's ADM folder.
plat::Status RemoveFilter(std::string_view gpo_path, std::string_view controller, std::string_view account);

// Lets the account edit the GPO object: its earlier ACEs there give way to one edit ACE (0x2003F).
plat::Status GrantEdit(std::string_view gpo_path, std::string_view controller, std::string_view account);

// Lets the account edit the GPO's folder: modify (0x1201BF) inherited below, and its ADM files
// delegated to it (when the GPO has an ADM folder).
plat::Status GrantFolderEdit(std::string_view gpo_path, std::string_view controller, std::string_view account);

// Removes the account's ACEs from the GPO's folder itself.
plat::Status RemoveFolderAces(std::string_view gpo_path, std::string_view controller, std::string_view account);
