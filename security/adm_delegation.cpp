/*
 * Finds a GPO's ADM folder through the controller, lists the plain files in it, and reads from
 * each file's DACL which accounts it is delegated to. An ACE counts only when it is
 * access-allowed, applies to the file itself, carries every bit of the file delegation mask, and
 * its SID resolves on the controller to a listed kind. Each SID is listed at most once.
 */
#include "security/adm_delegation.h"

#include <algorithm>

#include "directory/gpo_store.h"
#include "platform/base/text.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_security.h"
#include "platform/files/find_files.h"
#include "platform/files/path.h"
#include "security/account_lookup.h"
#include "security/filter_rules.h"

namespace sec = plat::sec;

namespace {

// These names are matched against the resolved account name, ignoring case.
constexpr const char* kNeverListed[] = {"SYSTEM", "Domain Admins", "Administrators", "Enterprise Admins"};

bool Listed(const sec::Account& account) {
  if (std::any_of(std::begin(kNeverListed), std::end(kNeverListed),
                  [&](const char* name) { return plat::EqualsNoCase(account.name, name); }))
    return false;
  // Only these four kinds are listed; computers, unknown SIDs and every other kind are dropped.
  switch (account.kind) {
    case sec::SidKind::kUser:
    case sec::SidKind::kGroup:
    case sec::SidKind::kAlias:
    case sec::SidKind::kWellKnownGroup: return true;
    default: return false;
  }
}

}  // namespace

plat::Expected<std::string> AdmFolderOf(std::string_view gpo_path, std::string_view controller) {
  const std::string folder = GPOFolderThroughController(gpo_path, controller);
  // An empty folder text means the GPO's folder could not be found through the controller.
  if (folder.empty())
    return plat::Fail(E_ADS_PROPERTY_INVALID, "The folder of the GPO " + std::string(gpo_path) + " cannot be read.");
  return plat::files::JoinPath(folder, "ADM\\");
}

plat::Expected<std::vector<std::string>> ListAdmFiles(std::string_view adm_folder) {
  std::vector<std::string> names;
  // A missing folder gives an empty list, not a failure.
  if (!plat::files::FolderExists(adm_folder)) return names;
  std::vector<plat::files::FileInfo> entries;
  if (const std::uint32_t err = plat::files::FindFiles(plat::files::JoinPath(adm_folder, "*"), &entries);
      err != ERROR_SUCCESS) {
    const HRESULT hr = HresultFromWin32(err);
    return plat::Fail(hr, "Cannot list the folder " + std::string(adm_folder) + ": " + plat::StatusMessage(hr));
  }
  for (const plat::files::FileInfo& entry : entries)
    if (!(entry.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
        plat::files::IsSingleComponent(entry.name))
      names.push_back(entry.name);
  return names;
}

plat::Expected<std::vector<AdmDelegate>> ListAdmDelegates(std::string_view controller, std::string_view file) {
  sec::SecurityDescriptor sd;
  if (const std::uint32_t err = plat::files::GetFileSecurity(file, sec::security_info::kDacl, &sd);
      err != ERROR_SUCCESS) {
    const HRESULT hr = HresultFromWin32(err);
    return plat::Fail(hr, "Cannot read the security of " + std::string(file) + ": " + plat::StatusMessage(hr));
  }
  std::vector<AdmDelegate> delegates;
  // A descriptor without a DACL yields no delegates.
  if (!sd.dacl) return delegates;
  for (const sec::Ace& ace : sd.dacl->aces) {
    // A mask holding only some of the delegation bits, such as read alone, does not count as
    // delegated.
    if (ace.type != sec::ace_type::kAccessAllowed || ace.IsInheritOnly() ||
        (ace.mask & delegation_mask::kFileDelegation) != delegation_mask::kFileDelegation)
      continue;
    // This check runs before the lookup, so a SID with several matching ACEs is looked up once and
    // listed once.
    if (std::any_of(delegates.begin(), delegates.end(), [&](const AdmDelegate& d) { return d.account.sid == ace.sid; }))
      continue;
    const auto account = LookupAccountSid(controller, ace.sid);
    // An account the controller cannot find is skipped; it does not fail the list.
    if (!account || !Listed(*account)) continue;
    delegates.push_back({*account, account->kind == sec::SidKind::kUser});
  }
  return delegates;
}
