/*
 * Lays out, checks and removes a GPO's folder on a share, and rewrites the [General] keys of its
 * GPT.INI. CheckGpoFolderPath is the guard for writes: the path must be a share path whose last
 * component equals the GPO's GUID. CreateGpoFolder builds the folder, applies the optional
 * security, and writes GPT.INI and the three section folders. If any of that fails after the
 * folder was made, it removes the folder again. Deletion goes through the folder-walk helpers, and
 * FailToDelete turns their error and the entry that failed into a message.
 */
#include "platform/grouppolicy/gpo_folder.h"

#include "platform/base/guid.h"
#include "platform/base/text.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_security.h"
#include "platform/files/folder_walk.h"
#include "platform/files/path.h"
#include "platform/files/profile.h"

namespace plat::gp {
namespace {

constexpr std::string_view kGeneral = "General";

// Fills why as "<what> <path>: <system message>" and returns the Win32 error as an HRESULT, so
// each caller supplies only its phrase and the path that failed.
HRESULT Fail(std::uint32_t error, std::string* why, std::string_view what, std::string_view path) {
  if (why) *why = std::string(what) + " " + std::string(path) + ": " + Win32Message(error);
  return HresultFromWin32(error);
}

// Why a GPO's folder cannot go, naming the entry that keeps it.
HRESULT FailToDelete(std::uint32_t error, std::string_view path, std::string* why) {
  std::uint32_t attributes = 0;
  // A denied deletion is blamed on a read-only entry only when that entry's attributes can still
  // be read and carry the flag. Otherwise the generic "cannot delete" message is used.
  if (error == ERROR_ACCESS_DENIED && files::GetFileAttributes(path, &attributes) == ERROR_SUCCESS &&
      (attributes & FILE_ATTRIBUTE_READONLY))
    return Fail(error, why, "the GPO folder holds a read-only file,", path);
  if (error == ERROR_INVALID_NAME)
    return Fail(error, why, "the GPO folder holds a name that is no file name here,", path);
  return Fail(error, why, "cannot delete", path);
}

}  // namespace

HRESULT CheckGpoFolderPath(std::string_view folder, std::string_view guid, std::string* why) {
  if (!files::IsSharePath(folder)) {
    if (why) *why = "the GPO's folder \"" + std::string(folder) + "\" is not on a share";
    return E_ADS_PROPERTY_INVALID;
  }
  std::string_view parent, name;
  files::SplitLastComponent(folder, &parent, &name);
  // A GUID that does not parse fails even when the name equals it, so an empty or malformed guid
  // never passes. The name comparison ignores letter case.
  if (!Guid::Parse(guid) || !EqualsNoCase(name, guid)) {
    if (why)
      *why = "the GPO's folder " + std::string(folder) + " is not named after the GPO (" +
             std::string(guid) + "); it is not written";
    return E_ACCESSDENIED;
  }
  return S_OK;
}

HRESULT CreateGpoFolder(std::string_view folder, std::string_view display_name,
                        std::string* why, const sec::SecurityDescriptor* security) {
  std::string_view parent, name;
  files::SplitLastComponent(folder, &parent, &name);
  // Only the folders above the GPO folder are created as a path. The GPO folder itself is made by
  // the single CreateFolder call below, and only once that succeeds does the cleanup further down
  // treat it as ours to remove.
  std::uint32_t error = files::CreateFolderPath(parent);
  if (error != ERROR_SUCCESS) return Fail(error, why, "cannot create the folder", parent);
  error = files::CreateFolder(folder);
  if (error != ERROR_SUCCESS) return Fail(error, why, "cannot create the GPO folder", folder);

  // From here on the folder is ours: take it away again if any part cannot be made.
  if (security) {
    namespace si = sec::security_info;
    error = files::SetFileSecurity(folder, si::kOwner | si::kGroup | si::kDacl, *security);
    // ERROR_NOT_SUPPORTED stands for a file system that keeps no security; in that case the folder
    // is used as it is.
    if (error != ERROR_SUCCESS && error != ERROR_NOT_SUPPORTED) {
      files::DeleteFolderTree(folder, files::DeleteTreeOptions{});
      return Fail(error, why, "cannot give the GPO's security to", folder);
    }
  }
  std::string failed_path;
  const std::string gpt = files::JoinPath(folder, kGptIni);
  error = files::WriteProfileString(gpt, kGeneral, "Version", "0");
  if (error == ERROR_SUCCESS)
    error = files::WriteProfileString(gpt, kGeneral, "displayName", display_name);
  // failed_path records which entry failed. It is GPT.INI if either key cannot be written,
  // otherwise the subfolder whose creation failed.
  if (error != ERROR_SUCCESS) failed_path = gpt;
  for (std::string_view sub : {kMachineFolder, kUserFolder, kAdmFolder}) {
    // The error check sits at the top of the loop. A failed GPT.INI write therefore skips every
    // subfolder, and a failed subfolder stops the rest.
    if (error != ERROR_SUCCESS) break;
    error = files::CreateFolder(files::JoinPath(folder, sub));
    if (error != ERROR_SUCCESS) failed_path = files::JoinPath(folder, sub);
  }
  if (error == ERROR_SUCCESS) return S_OK;
  // Removes everything made so far, using default tree options, and then reports the failure.
  files::DeleteFolderTree(folder, files::DeleteTreeOptions{});
  return Fail(error, why, "cannot create", failed_path);
}

HRESULT CheckGpoFolderDeletable(std::string_view folder, std::string* why) {
  std::string failed;
  const std::uint32_t error = files::CheckFolderTreeDeletable(folder, &failed);
  return error == ERROR_SUCCESS ? S_OK : FailToDelete(error, failed, why);
}

HRESULT DeleteGpoFolder(std::string_view folder, std::string* why) {
  files::DeleteTreeOptions options;
  // failed receives the entry that blocked the walk, which FailToDelete then inspects for the
  // read-only and bad-name cases.
  options.check_first = true;
  std::string failed;
  const std::uint32_t error = files::DeleteFolderTree(folder, options, &failed);
  return error == ERROR_SUCCESS ? S_OK : FailToDelete(error, failed, why);
}

HRESULT WriteGptVersion(std::string_view folder, std::uint32_t version) {
  // Each writer rewrites one key of GPT.INI's [General] section and returns the Win32 result as an
  // HRESULT.
  return HresultFromWin32(files::WriteProfileString(files::JoinPath(folder, kGptIni), kGeneral, "Version",
                                                    std::to_string(version)));
}

HRESULT WriteGptDisplayName(std::string_view folder, std::string_view display_name) {
  return HresultFromWin32(
      files::WriteProfileString(files::JoinPath(folder, kGptIni), kGeneral, "displayName", display_name));
}

}  // namespace plat::gp
