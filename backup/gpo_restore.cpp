// Restore and import of a backup entry (gpo_backup.h).
#include "backup/dump_apply.h"
#include "backup/entry_folder.h"
#include "backup/gpo_backup.h"
#include "backup/store_layout.h"
#include "directory/ads_access.h"
#include "directory/folder_tree.h"
#include "directory/gpo_store.h"
#include "platform/base/text.h"
#include "platform/files/file_ops.h"
#include "platform/files/path.h"

namespace files = plat::files;

namespace {

// The folders an import replaces, in this order.
constexpr const char* kImportedFolders[] = {"User", "Machine", "Adm"};

// Keeps the directory's HRESULT as the status code and appends the system's text for it to the
// caption.
plat::Status DirectoryFailure(std::string what, HRESULT hr) {
  return plat::Fail(hr, what + ": " + plat::StatusMessage(hr));
}

plat::Status FolderFailure(std::string what) {
  // Some folder helpers can fail without setting a last error; ERROR_SUCCESS is then replaced by
  // ERROR_WRITE_FAULT so the returned status still reads as a failure.
  std::uint32_t error = plat::GetLastError();
  if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
  return plat::Fail(HresultFromWin32(error), what + ": " + plat::Win32Message(error));
}

// The GPO's own folder (GpoFolderOf): it is deleted and filled again, so a gPCFileSysPath that
// names another GPO's folder, a whole share or this machine's own files is refused.
plat::Expected<std::string> OwnFolder(const AdsObject& gpo, std::string_view gpo_path) {
  // A GpoFolderOf failure becomes a refusal that keeps its HRESULT, so no caller deletes or fills
  // a folder it could not confirm.
  std::string folder;
  if (HRESULT hr = GpoFolderOf(gpo, &folder); FAILED(hr))
    return plat::Fail(hr, "The folder of the GPO " + std::string(gpo_path) +
                              " is not the GPO's own folder on a share; it was left alone: " + plat::StatusMessage(hr));
  return folder;
}

plat::Expected<std::string> ReadDump(const std::string& entry) {
  const std::string path = files::JoinPath(entry, backup::kDumpFileName);
  std::string text;
  if (std::uint32_t error = files::ReadFile(path, &text); error != ERROR_SUCCESS)
    return plat::Fail(HresultFromWin32(error), "Cannot read the directory dump " + path + ": " + plat::Win32Message(error));
  return text;
}

// The backup's copy of the GPO folder; refused when the backup holds none, so that nothing is
// deleted for a copy that is not there.
plat::Expected<std::string> StoredCopy(const std::string& entry) {
  const std::string copy = files::JoinPath(entry, backup::kCopyFolderName);
  if (!files::FolderExists(copy))
    return plat::Fail(HresultFromWin32(ERROR_PATH_NOT_FOUND),
                      "The backup holds no copy of the GPO's folder (" + copy + ").");
  return copy;
}

// The GPO's folder replaced by the stored copy.
plat::Status ReplaceFolder(const std::string& folder, const std::string& copy) {
  // Deletion, creation and copy run in that order, and each returns at once on failure, so the
  // folder is left as far as the failing step got.
  if (!DeleteTree(folder, true)) return FolderFailure("Cannot delete the GPO folder " + folder);
  if (!CreatePath(folder)) return FolderFailure("Cannot create the GPO folder " + folder);
  if (!CopyTree(copy, folder)) return FolderFailure("Cannot copy the backup into the GPO folder " + folder);
  return plat::Ok();
}

}  // namespace

// Restores the backup entry into each target in turn, stopping at the first target that fails, so
// targets before it stay restored. RecoverEntryFolder runs before anything in the entry is read,
// and its result is not checked.
plat::Status CnbaGPOBackUp::Restore(std::uint16_t options, const std::vector<std::string>& targets,
                                    const std::optional<std::string>& source, int /*target_mode*/) {
  plat::Expected<std::string> entry = EntryFolder();
  if (!entry) return entry.status();
  backup::RecoverEntryFolder(*entry);
  for (const std::string& target : targets) {
    // Securities are allowed only with kBackupSecurities set and only for the domain the backup
    // came from: with source "corp.example" and targets {"corp.example", "other.example"}, only
    // the first gets them; with no source, only an empty target does.
    const bool security = (options & kBackupSecurities) && (source ? target == *source : target.empty());
    if (plat::Status s = RestoreInto(options, target, security, *entry); !s.ok()) return s;
  }
  return plat::Ok();
}

plat::Status CnbaGPOBackUp::RestoreInto(std::uint16_t options, const std::string& target, bool security_permitted,
                                        const std::string& entry) {
  AdsObject domain;
  std::string domain_dn;
  const std::string domain_path = "LDAP://" + target;
  HRESULT hr = AdsBind(domain_path, &domain);
  if (SUCCEEDED(hr)) hr = AdsGetString(domain, "distinguishedName", &domain_dn);
  if (FAILED(hr)) return DirectoryFailure("Cannot read the domain of " + target, hr);
  const std::string gpo_path = domain_path + "/CN=" + guid_ + ",CN=Policies,CN=System," + domain_dn;

  // The starting version: the live GPO's, else the stored GPT.INI's.
  const std::string stored_gpt = files::JoinPath(files::JoinPath(entry, backup::kCopyFolderName), "GPT.INI");
  // Read before anything is changed, so RaiseVersion at the end starts from the number the GPO had
  // before this restore.
  const std::uint32_t version = ReadVersion(gpo_path, stored_gpt, nullptr);

  if (options & kBackupSettings) {
    // Everything that can refuse the backup is read and checked before the domain is touched.
    plat::Expected<std::string> copy = StoredCopy(entry);
    if (!copy) return copy.status();
    plat::Expected<std::string> dump = ReadDump(entry);
    if (!dump) return dump.status();
    // The plan is made, and can refuse, before the GPO is bound, created or emptied.
    plat::Expected<std::vector<backup::DumpObject>> objects = backup::PlanRestore(*dump, gpo_path, security_permitted);
    if (!objects) return objects.status();

    AdsObject gpo;
    // A GPO that cannot be bound is created as a new groupPolicyContainer; an existing one must
    // pass OwnFolder before its containers are deleted.
    if (FAILED(AdsBind(gpo_path, &gpo))) {
      if (FAILED(hr = CreateDirectoryObject(gpo_path, "groupPolicyContainer", gpo_path, &gpo)))
        return DirectoryFailure("Cannot create the GPO " + gpo_path, hr);
    } else {
      if (plat::Expected<std::string> folder = OwnFolder(gpo, gpo_path); !folder) return folder.status();
      // The section containers are made again from the dump.
      gpo->Delete(u"container", u"CN=machine");
      gpo->Delete(u"container", u"CN=user");
    }
    if (plat::Status s = backup::ApplyDumpObjects(*objects, gpo_path, true); !s.ok()) return s;

    // Bound again after the dump is applied, because the folder is looked up from the object as it
    // now stands.
    if (FAILED(hr = AdsBind(gpo_path, &gpo))) return DirectoryFailure("Cannot read the restored GPO " + gpo_path, hr);
    plat::Expected<std::string> folder = OwnFolder(gpo, gpo_path);
    if (!folder) return folder.status();
    if (plat::Status s = ReplaceFolder(*folder, *copy); !s.ok()) return s;
  }

  // This part runs even without kBackupSettings, so a restore without settings only raises the
  // version.
  AdsObject gpo;
  if (FAILED(hr = AdsBind(gpo_path, &gpo))) return DirectoryFailure("Cannot read the GPO " + gpo_path, hr);
  plat::Expected<std::string> folder = OwnFolder(gpo, gpo_path);
  if (!folder) return folder.status();
  if (FAILED(hr = RaiseVersion(gpo, files::JoinPath(*folder, "GPT.INI"), version)))
    return DirectoryFailure("Cannot raise the version of the GPO " + gpo_path, hr);
  return plat::Ok();
}

plat::Status CnbaGPOBackUp::Import(std::string_view target_gpo_path) {
  plat::Expected<std::string> entry = EntryFolder();
  if (!entry) return entry.status();
  backup::RecoverEntryFolder(*entry);
  plat::Expected<std::string> copy = StoredCopy(*entry);
  if (!copy) return copy.status();
  plat::Expected<std::string> dump = ReadDump(*entry);
  if (!dump) return dump.status();

  // Both section containers of the target must exist.
  const std::string target(target_gpo_path);
  const std::size_t cn = plat::FindNoCase(target, "CN=");
  if (cn == std::string::npos) return plat::Fail(E_ADS_BAD_PATHNAME, "The GPO path " + target + " is not valid.");
  for (const std::string section : {"CN=Machine", "CN=User"}) {
    AdsObject container;
    const std::string path = target.substr(0, cn) + section + "," + target.substr(cn);
    if (HRESULT hr = AdsBind(path, &container); FAILED(hr))
      return DirectoryFailure("The GPO " + target + " has no " + section + " container", hr);
  }
  // Everything that can refuse the import is checked before ApplyDumpObjects changes the target.
  plat::Expected<std::vector<backup::DumpObject>> objects = backup::PlanImport(*dump, target);
  if (!objects) return objects.status();
  AdsObject gpo;
  HRESULT hr = AdsBind(target, &gpo);
  if (FAILED(hr)) return DirectoryFailure("Cannot read the GPO " + target, hr);
  plat::Expected<std::string> folder = OwnFolder(gpo, target);
  if (!folder) return folder.status();

  if (plat::Status s = backup::ApplyDumpObjects(*objects, target, false); !s.ok()) return s;
  std::int32_t version = 0;
  // versionNumber is stored as a signed 32-bit integer; it is cast to unsigned for RaisedVersion
  // and back for writing.
  if (FAILED(hr = AdsGetInt(gpo, "versionNumber", &version)) ||
      FAILED(hr = AdsPutInt(gpo, "versionNumber", static_cast<std::int32_t>(RaisedVersion(static_cast<std::uint32_t>(version))))))
    return DirectoryFailure("Cannot raise the version of the GPO " + target, hr);

  // Each target folder is deleted first. When the backup lacks that folder, the target stays
  // deleted. A failure partway leaves earlier folders already replaced, after the directory
  // objects have been changed.
  for (const char* name : kImportedFolders) {
    const std::string to = files::JoinPath(*folder, name);
    const std::string from = files::JoinPath(*copy, name);
    if (!DeleteTree(to, true)) return FolderFailure("Cannot delete the GPO folder " + to);
    if (!files::FolderExists(from)) continue;
    if (!CreatePath(to) || !CopyTree(from, to)) return FolderFailure("Cannot copy the backup into the GPO folder " + to);
  }
  return plat::Ok();
}
