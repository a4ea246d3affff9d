#pragma once
// The backup engine: one GPO as a backup candidate, or one backup found in a store's index,
// and what can be done with it. A dialog, the command-line tool and the tests use it alike.
//
//   CnbaGPOBackUp gpo("LDAP://DC1/CN={...},CN=Policies,CN=System,DC=corp,DC=example", store, "DC1");
//   gpo.set_comment("before the audit");
//   plat::Status s = gpo.Backup(store, kBackupSettings);  // s.Message() says why it failed
//
//   for (auto& entry : ReadStoreEntries(store, "DC1")) ...  // the store's backups
//   entry->Restore(kBackupSettings, {"DC1"}, "DC1", kSingleTarget);
//   entry->Import("LDAP://DC1/CN={...},CN=Policies,...");
//
// Every path in the store is built from a DNS domain name and a GUID in braces
// (store_layout.h); an entry whose index line says otherwise is refused for everything but
// listing. Restore and import write only below the target GPO in the directory (dump_apply.h)
// and only inside the target GPO's own folder on its share.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/index_file.h"
#include "platform/base/status_or.h"

// Option bits of backup and restore.
inline constexpr std::uint16_t kBackupSettings = 1;
inline constexpr std::uint16_t kBackupLinks = 2;       // accepted, nothing is written or read
inline constexpr std::uint16_t kBackupSecurities = 4;  // restore: the dump's security, same domain only

// Restore target modes, as the dialog hands them in (they do not change the restore).
inline constexpr int kSingleTarget = 1;
inline constexpr int kMultipleTargets = 2;

class CnbaGPOBackUp {
 public:
  // A live GPO: reads its name, GUID, creation time (shown in local time), domain and version.
  // valid() only when the GPO could be bound; a missing attribute reads as empty.
  CnbaGPOBackUp(std::string gpo_path, std::string backup_directory, std::string server);
  // A backup of the store: the fields of its index line, the time in local time ("" when it
  // does not read as a time), and the serverless path of the GPO it was taken from.
  CnbaGPOBackUp(const backup::IndexEntry& line, std::string backup_directory, std::string server);
  virtual ~CnbaGPOBackUp();

  // Backs the GPO up into `backup_directory`: with kBackupSettings a copy of its folder and a
  // dump of its directory objects, swapped in for an earlier backup only once complete; then its
  // index line (replacing an earlier one of the same GPO and domain).
  plat::Status Backup(std::string_view backup_directory, std::uint16_t options);
  // Restores the backup into the domain of each target in turn (a controller or domain name),
  // with the same GUID: re-created when missing, its directory attributes and (with
  // kBackupSettings) its folder replaced, both revisions raised. Stops at the first failing
  // target. Security values are applied only with kBackupSecurities and when the target is
  // `source` exactly (no source: only an empty target).
  plat::Status Restore(std::uint16_t options, const std::vector<std::string>& targets,
                       const std::optional<std::string>& source, int target_mode);
  // Imports the backup's settings into an existing GPO: the dumped objects below its Machine
  // container that it lacks, its User, Machine and Adm folders, both revisions raised in the
  // directory. Its name, GUID and security stay.
  plat::Status Import(std::string_view target_gpo_path);
  // Deletes the backup's folder and its index lines.
  plat::Status Remove();

  // Probes of the backup's folder in the store.
  bool SettingsPresent() const;
  bool LinksPresent() const;
  bool SecurityPresent() const;
  // "3 (Computer), 5 (User)": of the live GPO when its path binds, else of the stored version.
  std::string RevisionsText() const;

  const std::string& backup_directory() const { return backup_directory_; }
  const std::string& domain() const { return domain_; }
  const std::string& time() const { return time_; }
  const std::string& comment() const { return comment_; }
  void set_comment(std::string comment) { comment_ = std::move(comment); }
  const std::string& gpo_path() const { return gpo_path_; }
  const std::string& guid() const { return guid_; }
  const std::string& name() const { return name_; }
  const std::string& version() const { return version_; }
  bool valid() const { return valid_; }
  const std::string& server() const { return server_; }

 private:
  // The backup's folder in the store, or why there is none.
  plat::Expected<std::string> EntryFolder() const;
  bool EntryHas(const char* name, bool folder) const;
  plat::Status RestoreInto(std::uint16_t options, const std::string& target, bool security_permitted,
                           const std::string& entry);

  std::string backup_directory_;
  std::string domain_;
  std::string time_;
  std::string comment_;
  std::string gpo_path_;
  std::string guid_;
  std::string name_;
  std::string version_;
  bool valid_ = false;
  std::string server_;
};

// "3 (Computer), 5 (User)" for a version as the index stores it (decimal).
std::string StoredRevisionsText(std::string_view version);

// The backups of a store, one per non-empty index line, in the index's order. A store without
// an index has none (the status says why).
plat::Expected<std::vector<std::unique_ptr<CnbaGPOBackUp>>> ReadStoreEntries(std::string_view backup_directory,
                                                                             std::string_view server);

// The store's backup that `entry` names: a GUID in braces (any letter case), "DOMAIN/{GUID}", or a name
// that exactly one backup of the store carries. None, or more than one, is a failure that
// says so (naming the domains or GUIDs to tell them apart).
plat::Expected<std::unique_ptr<CnbaGPOBackUp>> FindStoreEntry(std::string_view backup_directory,
                                                              std::string_view server, std::string_view entry);
