/*
 * Edits the DACLs of files and folders by read-modify-write: each operation reads the descriptor,
 * changes its ACE list and writes the DACL back, and any failure carries a message naming the
 * path. RemoveAccountAces, AddAllowedAce, ProtectDacl and SetAceMask are the building blocks.
 * Delegating and undelegating call them in a fixed order, protecting the DACL first so that
 * inherited ACEs become the object's own and can be removed. Each ByName variant resolves the
 * account on the controller and passes its SID on. The folder walks try every entry and keep the
 * first failure.
 */
#include "security/delegate_control.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/file_security.h"
#include "platform/files/find_files.h"
#include "platform/files/path.h"
#include "platform/security/well_known.h"
#include "security/account_lookup.h"
#include "security/filter_rules.h"

namespace sec = plat::sec;
namespace si = sec::security_info;

namespace {

// Turns a Win32 error into an HRESULT failure whose text reads "Cannot <what> <path>: <message>".
plat::Status FileFailure(std::uint32_t error, const std::string& what, std::string_view path) {
  const HRESULT hr = HresultFromWin32(error);
  return plat::Fail(hr, "Cannot " + what + " " + std::string(path) + ": " + plat::StatusMessage(hr));
}

plat::Expected<sec::SecurityDescriptor> ReadDacl(std::string_view path) {
  sec::SecurityDescriptor sd;
  if (const std::uint32_t err = plat::files::GetFileSecurity(path, si::kDacl, &sd); err != ERROR_SUCCESS)
    return FileFailure(err, "read the security of", path);
  return sd;
}

plat::Status WriteDacl(std::string_view path, const sec::SecurityDescriptor& sd) {
  if (const std::uint32_t err = plat::files::SetFileSecurity(path, si::kDacl, sd); err != ERROR_SUCCESS)
    return FileFailure(err, "change the security of", path);
  return plat::Ok();
}

// Whether the object itself holds the ACE (see the header).
bool Holds(const sec::SecurityDescriptor& sd, const sec::Ace& ace) {
  // Once the DACL is protected, its inherited ACEs are the object's own copies, so they count as
  // held even though they still carry the inherited flag.
  return !ace.IsInherited() || sd.DaclProtected();
}

// The folder of a file path: everything before its last separator.
std::string ParentFolder(std::string_view path) {
  std::string_view folder, name;
  // Only the folder part is kept; the last component is dropped.
  plat::files::SplitLastComponent(path, &folder, &name);
  return std::string(folder);
}

// The entries of a folder (path with or without its trailing separator).
plat::Expected<std::vector<plat::files::FileInfo>> ListFolder(std::string_view folder) {
  std::vector<plat::files::FileInfo> entries;
  if (const std::uint32_t err = plat::files::FindFiles(plat::files::JoinPath(folder, "*"), &entries);
      err != ERROR_SUCCESS)
    return FileFailure(err, "list the folder", folder);
  return entries;
}

// A reparse point that is a folder also passes this test; IsWalkedEntry is what leaves those out.
bool IsFolderEntry(const plat::files::FileInfo& entry) { return entry.attributes & FILE_ATTRIBUTE_DIRECTORY; }

// An entry the walks act on: one that joined to its folder names exactly itself, and no symbolic
// link, which could lead out of the GPO's folder.
bool IsWalkedEntry(const plat::files::FileInfo& entry) {
  return plat::files::IsSingleComponent(entry.name) && !(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

plat::Expected<int> CnbaDelegateControl::RemoveAccountAces(std::string_view path, const sec::Sid& sid) const {
  auto sd = ReadDacl(path);
  if (!sd) return sd.status();
  // A missing DACL has nothing to remove, so the count is 0 and nothing is written.
  if (!sd->dacl) return 0;
  auto& aces = sd->dacl->aces;
  const auto removable = [&](const sec::Ace& ace) { return ace.sid == sid && Holds(*sd, ace); };
  // The matches are counted before erasing so the count can be returned. When the count is zero
  // nothing is written, so an object without a descriptor of its own still has none afterwards.
  const int count = static_cast<int>(std::count_if(aces.begin(), aces.end(), removable));
  if (count == 0) return 0;
  // This uses the same predicate as the count, so exactly the counted ACEs go, deny ACEs of the
  // account included.
  aces.erase(std::remove_if(aces.begin(), aces.end(), removable), aces.end());
  if (plat::Status written = WriteDacl(path, *sd); !written.ok()) return written;
  return count;
}

plat::Expected<int> CnbaDelegateControl::RemoveAccountAcesByName(std::string_view controller, std::string_view path,
                                                                 std::string_view account) const {
  const auto resolved = ResolveAccount(controller, account);
  if (!resolved) return resolved.status();
  return RemoveAccountAces(path, resolved->sid);
}

plat::Status CnbaDelegateControl::AddAllowedAce(std::string_view path, const sec::Sid& sid, sec::AccessMask mask,
                                                std::uint8_t ace_flags) const {
  // Removing first leaves the account with only the new ACE. That removal is its own read and
  // write, so the DACL is read again below to pick up its result.
  if (const auto removed = RemoveAccountAces(path, sid); !removed) return removed.status();
  auto sd = ReadDacl(path);
  if (!sd) return sd.status();
  // A missing DACL is replaced by an empty one so the new ACE has a list to go into.
  if (!sd->dacl) sd->dacl.emplace();
  // The ACE is placed by canonical order rather than appended, so an explicit ACE lands ahead of
  // the inherited ones.
  sd->dacl->AddCanonical(sec::Ace::Allowed(sid, mask, ace_flags));
  return WriteDacl(path, *sd);
}

plat::Status CnbaDelegateControl::AddAllowedAceByName(std::string_view controller, std::string_view path,
                                                      std::string_view account, sec::AccessMask mask,
                                                      std::uint8_t ace_flags) const {
  const auto resolved = ResolveAccount(controller, account);
  if (!resolved) return resolved.status();
  return AddAllowedAce(path, resolved->sid, mask, ace_flags);
}

plat::Status CnbaDelegateControl::ProtectDacl(std::string_view path) const {
  auto sd = ReadDacl(path);
  if (!sd) return sd.status();
  // When the DACL is already protected, nothing is written.
  if (sd->DaclProtected()) return plat::Ok();
  // With the protected flag set, the inherited ACEs stay in the written DACL, now as this object's
  // own.
  sd->control |= sec::sd_control::kDaclProtected;
  return WriteDacl(path, *sd);
}

plat::Expected<bool> CnbaDelegateControl::SetAceMask(std::string_view path, const sec::Sid& sid,
                                                     sec::AccessMask mask) const {
  auto sd = ReadDacl(path);
  if (!sd) return sd.status();
  if (!sd->dacl) return false;
  for (sec::Ace& ace : sd->dacl->aces) {
    // Skipped: ACEs of other accounts, deny ACEs, inherited ACEs the object does not hold, and
    // ACEs that already have the mask. If every ACE is skipped, the result is false and nothing is
    // written.
    if (ace.sid != sid || ace.type != sec::ace_type::kAccessAllowed || !Holds(*sd, ace) || ace.mask == mask)
      continue;
    ace.mask = mask;
    // The DACL is written at once and the loop ends, so later ACEs of the account keep their
    // masks.
    if (plat::Status written = WriteDacl(path, *sd); !written.ok()) return written;
    return true;
  }
  return false;
}

plat::Status CnbaDelegateControl::DelegateFileByName(std::string_view controller, std::string_view path,
                                                     std::string_view account) const {
  const auto resolved = ResolveAccount(controller, account);
  if (!resolved) return resolved.status();
  return DelegateFileBySid(controller, path, resolved->sid);
}

plat::Status CnbaDelegateControl::DelegateFileBySid(std::string_view, std::string_view path,
                                                    const sec::Sid& sid) const {
  // Order matters here. Protecting first turns the inherited Authenticated Users ACE into the
  // file's own, so the next step can remove it; without that step the ACE would not be held and
  // would stay.
  if (plat::Status s = ProtectDacl(path); !s.ok()) return s;
  if (const auto removed = RemoveAccountAces(path, sec::sids::kAuthenticatedUsers); !removed) return removed.status();
  // Flags 0 give an ACE on the file alone. AddAllowedAce replaces any earlier ACE of the account,
  // so delegating twice still leaves one.
  return AddAllowedAce(path, sid, delegation_mask::kFileDelegation, 0);
}

plat::Status CnbaDelegateControl::DelegateFolder(std::string_view controller, std::string_view folder,
                                                 const sec::Sid& sid) const {
  if (plat::Status s = ProtectDacl(folder); !s.ok()) return s;
  // kInheritFlags passes read and execute down to the entries below, and only then is each file
  // directly in the folder delegated.
  if (plat::Status s = AddAllowedAce(folder, sid, delegation_mask::kFolderRead, kInheritFlags); !s.ok()) return s;
  const auto entries = ListFolder(folder);
  if (!entries) return entries.status();
  plat::Status first = plat::Ok();
  for (const plat::files::FileInfo& entry : *entries) {
    // Sub-folders are not entered, so files below them are not delegated; reparse points and names
    // that are not a single component are skipped too.
    if (IsFolderEntry(entry) || !IsWalkedEntry(entry)) continue;
    plat::Status s = DelegateFileBySid(controller, plat::files::JoinPath(folder, entry.name), sid);
    // Once a failure is kept, later ones are dropped, but the walk still goes on.
    if (!s.ok() && first.ok()) first = std::move(s);
  }
  return first;
}

plat::Status CnbaDelegateControl::RemoveAccountAcesTree(std::string_view folder, const sec::Sid& sid) const {
  if (!plat::files::FolderExists(folder)) return plat::Ok();
  plat::Status first = plat::Ok();
  // A failure on the folder itself is kept, and the walk below still runs.
  if (const auto removed = RemoveAccountAces(folder, sid); !removed) first = removed.status();
  const auto entries = ListFolder(folder);
  // If listing fails as well, the folder's own failure is returned, since it came first.
  if (!entries) return first.ok() ? entries.status() : first;
  for (const plat::files::FileInfo& entry : *entries) {
    if (!IsWalkedEntry(entry)) continue;
    const std::string path = plat::files::JoinPath(folder, entry.name);
    plat::Status s = plat::Ok();
    if (IsFolderEntry(entry)) {
      // The walk recurses into sub-folders; symbolic links are never followed because
      // IsWalkedEntry rejects reparse points.
      s = RemoveAccountAcesTree(path, sid);
    } else if (const auto removed = RemoveAccountAces(path, sid); !removed) {
      s = removed.status();
    }
    if (!s.ok() && first.ok()) first = std::move(s);
  }
  return first;
}

plat::Status CnbaDelegateControl::RemoveAccountAcesTreeByName(std::string_view controller, std::string_view folder,
                                                              std::string_view account) const {
  const auto resolved = ResolveAccount(controller, account);
  if (!resolved) return resolved.status();
  return RemoveAccountAcesTree(folder, resolved->sid);
}

plat::Expected<int> CnbaDelegateControl::UndelegateFileByName(std::string_view controller, std::string_view path,
                                                              std::string_view account) const {
  const auto resolved = ResolveAccount(controller, account);
  if (!resolved) return resolved.status();
  return UndelegateFileBySid(path, resolved->sid);
}

plat::Expected<int> CnbaDelegateControl::UndelegateFileBySid(std::string_view path, const sec::Sid& sid) const {
  // The parent folder is handled first: it is protected, then the account's ACE there is cut down
  // to read and execute, so the account can still read the folder.
  const std::string folder = ParentFolder(path);
  if (plat::Status s = ProtectDacl(folder); !s.ok()) return s;
  // A false result, meaning no ACE was changed, is not a failure; only a failed read or write
  // stops here.
  if (const auto changed = SetAceMask(folder, sid, delegation_mask::kFolderRead); !changed) return changed.status();
  // The file is protected in case it was never delegated, so an inherited Authenticated Users ACE
  // becomes the file's own and can be removed.
  if (plat::Status s = ProtectDacl(path); !s.ok()) return s;
  if (const auto removed = RemoveAccountAces(path, sec::sids::kAuthenticatedUsers); !removed) return removed.status();
  // The result counts only the account's ACEs removed from the file; the Authenticated Users
  // removal above does not add to it.
  return RemoveAccountAces(path, sid);
}
