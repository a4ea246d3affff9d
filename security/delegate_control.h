#pragma once
// The file-ACL operations of security filtering and ADM delegation, on files and folders by
// platform path (local folders and a controller's share alike, through the platform's file
// security). Every change writes the DACL alone. Accounts given by name are resolved on the
// controller. No operation shows a message: a failure comes back with its reason, which names
// the path (and the account).
//
// The ACEs an object "holds" are its explicit ones, and all of them once its DACL is protected:
// an ACE inherited from the folder above belongs to that folder and is removed there. The walks
// of a folder leave out symbolic links and names that would not lead back to their entry.
#include <cstdint>
#include <string_view>

#include "platform/base/status_or.h"
#include "platform/security/access_rights.h"
#include "platform/security/sid.h"

class CnbaDelegateControl {
 public:
  virtual ~CnbaDelegateControl() = default;

  // Removes every ACE of `sid` the object holds; the DACL is written only when one went. The
  // number removed.
  plat::Expected<int> RemoveAccountAces(std::string_view path, const plat::sec::Sid& sid) const;
  plat::Expected<int> RemoveAccountAcesByName(std::string_view controller, std::string_view path,
                                              std::string_view account) const;

  // Gives `sid` exactly one ACE of its own: its earlier ACEs go, then an access-allowed ACE with
  // `mask` and `ace_flags` is added where the canonical order puts it.
  plat::Status AddAllowedAce(std::string_view path, const plat::sec::Sid& sid, plat::sec::AccessMask mask,
                             std::uint8_t ace_flags) const;
  plat::Status AddAllowedAceByName(std::string_view controller, std::string_view path, std::string_view account,
                                   plat::sec::AccessMask mask, std::uint8_t ace_flags) const;

  // Stops the DACL inheriting from the folder above; what it inherited until now stays as its own.
  plat::Status ProtectDacl(std::string_view path) const;

  // Sets the mask of the first access-allowed ACE of `sid` (that the object holds) whose mask
  // differs; true when one was changed and written.
  plat::Expected<bool> SetAceMask(std::string_view path, const plat::sec::Sid& sid, plat::sec::AccessMask mask) const;

  // Delegates a file to an account: protects its DACL, takes it from Authenticated Users, and
  // gives the account 0x1200BD.
  plat::Status DelegateFileByName(std::string_view controller, std::string_view path, std::string_view account) const;
  plat::Status DelegateFileBySid(std::string_view controller, std::string_view path, const plat::sec::Sid& sid) const;

  // Delegates a folder (its path ending in a separator or not) and every file in it: the folder
  // protected, read and execute for the account, inherited below; each file as DelegateFileBySid.
  // Every file is tried; the first failure is the result.
  plat::Status DelegateFolder(std::string_view controller, std::string_view folder, const plat::sec::Sid& sid) const;

  // Removes the account's ACEs from a folder and everything below it; a missing folder is
  // success. Every entry is tried; the first failure is the result.
  plat::Status RemoveAccountAcesTree(std::string_view folder, const plat::sec::Sid& sid) const;
  plat::Status RemoveAccountAcesTreeByName(std::string_view controller, std::string_view folder,
                                           std::string_view account) const;

  // Withdraws a file's delegation: the account keeps read and execute (0x1200A9) on the file's
  // folder, loses its ACEs on the file, and Authenticated Users stay out of the file. The number
  // of the account's ACEs removed from the file.
  plat::Expected<int> UndelegateFileByName(std::string_view controller, std::string_view path,
                                           std::string_view account) const;
  plat::Expected<int> UndelegateFileBySid(std::string_view path, const plat::sec::Sid& sid) const;
};
