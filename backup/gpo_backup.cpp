/*
 * Implements the backup candidate and store entry. A candidate is built either by binding a live
 * GPO or from a parsed index line; the index-line form derives a serverless GPO path from the
 * domain and GUID. Backup re-reads the GUID and domain from the live object, locates the entry
 * folder, and, when settings are requested, checks the GPO's share folder, dumps its directory
 * objects and writes the entry folder before adding the index line. Remove deletes the folder
 * before the index lines. ReadStoreEntries and FindStoreEntry turn index lines into entries and
 * pick one by GUID, domain and GUID, or name.
 */
#include "backup/gpo_backup.h"

#include <chrono>

#include "backup/dump_writer.h"
#include "backup/entry_folder.h"
#include "backup/store_layout.h"
#include "directory/ads_access.h"
#include "platform/ads/path_name.h"
#include "platform/base/text.h"
#include "platform/base/time_text.h"
#include "platform/files/file_ops.h"
#include "platform/files/path.h"
#include "platform/grouppolicy/gpo_version.h"

namespace files = plat::files;

namespace {

// The distinguished name of a full path; "" when it does not parse.
std::string DnOfPath(std::string_view path) {
  plat::ads::Pathname parser;
  std::u16string dn;
  if (FAILED(parser.Set(Wide(path), plat::ads::PathSetType::kFull)) ||
      FAILED(parser.Retrieve(plat::ads::PathFormat::kX500Dn, &dn)))
    return "";
  return Narrow(dn);
}

std::string DomainOfPath(std::string_view path) {
  std::string domain;
  DnToDnsName(DnOfPath(path), &domain);
  return domain;
}

std::string StringOr(const AdsObject& object, std::string_view attribute) {
  std::string text;
  // A missing attribute or a failed read gives an empty string, never an error.
  return SUCCEEDED(AdsGetString(object, attribute, &text)) ? text : std::string();
}

std::string CreationTime(const AdsObject& object) {
  plat::ads::Value value;
  // The creation time is empty when whenCreated cannot be read or does not hold a UTC time.
  if (FAILED(object->Get(u"whenCreated", &value)) || !value.UtcTime()) return "";
  return plat::FormatLocalTime(*value.UtcTime());
}

plat::Status BindFailure(std::string_view path, HRESULT hr) {
  return plat::Fail(hr, "Cannot read the GPO " + std::string(path) + ": " + plat::StatusMessage(hr));
}

// The stored version text as a 32-bit value; 0 when it is not a number.
std::uint32_t VersionBits(std::string_view text) {
  std::int64_t number = 0;
  // A value that parses keeps only its low 32 bits, so "327683" gives 327683; text that is not a
  // number gives 0, whose revisions read as 0 and 0.
  return plat::ads::ParseInt64(text, &number) ? static_cast<std::uint32_t>(number) : 0;
}

}  // namespace

CnbaGPOBackUp::CnbaGPOBackUp(std::string gpo_path, std::string backup_directory, std::string server)
    : backup_directory_(std::move(backup_directory)), gpo_path_(std::move(gpo_path)), server_(std::move(server)) {
  AdsObject gpo;
  // When the bind fails, valid_ stays false and every read field stays empty; the path, store and
  // server are still kept.
  if (FAILED(AdsBind(gpo_path_, &gpo))) return;
  name_ = StringOr(gpo, "displayName");
  guid_ = StringOr(gpo, "cn");
  time_ = CreationTime(gpo);
  // The domain is taken from the bound object's own path rather than from gpo_path_.
  domain_ = DomainOfPath(AdsPathOf(gpo));
  version_ = StringOr(gpo, "versionNumber");
  valid_ = true;
}

CnbaGPOBackUp::CnbaGPOBackUp(const backup::IndexEntry& line, std::string backup_directory, std::string server)
    : backup_directory_(std::move(backup_directory)),
      domain_(line.domain),
      comment_(line.comment),
      guid_(line.guid),
      name_(line.name),
      version_(line.version),
      valid_(true),
      server_(std::move(server)) {
  // The index holds UTC text. Text that does not parse as a time leaves time_ empty.
  if (std::optional<plat::Seconds> time = plat::ParseUtcTime(line.time)) time_ = plat::FormatLocalTime(*time);
  std::vector<std::string> labels;
  DnsNameToParts(domain_, &labels);
  gpo_path_ = "LDAP://CN=" + guid_ + ",CN=Policies,CN=System";
  for (const std::string& label : labels) gpo_path_ += ",DC=" + label;
}

CnbaGPOBackUp::~CnbaGPOBackUp() = default;

plat::Expected<std::string> CnbaGPOBackUp::EntryFolder() const {
  return backup::EntryFolder(backup_directory_, domain_, guid_);
}

bool CnbaGPOBackUp::EntryHas(const char* name, bool folder) const {
  plat::Expected<std::string> entry = EntryFolder();
  if (!entry) return false;
  // Recovery runs first, so a backup that a kill left at the replaced name still probes as
  // present.
  backup::RecoverEntryFolder(*entry);
  const std::string path = files::JoinPath(*entry, name);
  // A file probe fails on a folder of that name, so only a true file counts.
  return folder ? files::FolderExists(path) : files::FileExists(path) && !files::FolderExists(path);
}

bool CnbaGPOBackUp::SettingsPresent() const { return EntryHas(backup::kCopyFolderName, true); }
bool CnbaGPOBackUp::LinksPresent() const { return EntryHas(backup::kLinksFileName, false); }
bool CnbaGPOBackUp::SecurityPresent() const { return EntryHas(backup::kSecurityFileName, false); }

namespace {

std::string RevisionsOf(std::uint32_t version) {
  // The version is split into its computer and user revisions. MakeVersion(5, 3) in the tests
  // reads back as "3 (Computer), 5 (User)".
  return std::to_string(plat::gp::ComputerRevision(version)) + " (Computer), " +
         std::to_string(plat::gp::UserRevision(version)) + " (User)";
}

}  // namespace

std::string StoredRevisionsText(std::string_view version) { return RevisionsOf(VersionBits(version)); }

std::string CnbaGPOBackUp::RevisionsText() const {
  AdsObject gpo;
  std::int32_t live = 0;
  // The live versionNumber is read as a signed 32-bit value and reinterpreted as unsigned. A
  // failed bind or read falls back to the version the index stored.
  if (SUCCEEDED(AdsBind(gpo_path_, &gpo)) && SUCCEEDED(AdsGetInt(gpo, "versionNumber", &live)))
    return RevisionsOf(static_cast<std::uint32_t>(live));
  return StoredRevisionsText(version_);
}

plat::Status CnbaGPOBackUp::Backup(std::string_view backup_directory, std::uint16_t options) {
  AdsObject gpo;
  if (HRESULT hr = AdsBind(gpo_path_, &gpo); FAILED(hr)) return BindFailure(gpo_path_, hr);
  // What goes into the store is read now, from the live object.
  const std::string guid = StringOr(gpo, "cn");
  const std::string domain = DomainOfPath(AdsPathOf(gpo));
  // The entry folder is built from the live GUID and domain, not from this object's fields, and
  // any status it fails with is returned as is.
  plat::Expected<std::string> entry = backup::EntryFolder(backup_directory, domain, guid);
  if (!entry) return entry.status();

  // Without kBackupSettings no folder is written or checked, and only the index line changes.
  if (options & kBackupSettings) {
    const std::string folder = StringOr(gpo, "gPCFileSysPath");
    if (folder.empty())
      return plat::Fail(E_ADS_PROPERTY_NOT_FOUND, "The GPO " + gpo_path_ + " names no folder (gPCFileSysPath).");
    // The folder comes from the directory: only a share is copied, never this machine's own files.
    if (!files::IsSharePath(folder))
      return plat::Fail(E_ADS_PROPERTY_INVALID, "The folder " + folder + " of the GPO is not on a share.");
    if (!files::FolderExists(folder)) {
      // A folder name that is a file and one that is missing give different errors.
      const std::uint32_t error = files::FileExists(folder) ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND;
      return plat::Fail(HresultFromWin32(error), "Cannot open the GPO folder " + folder + ": " + plat::Win32Message(error));
    }
    // The dump is made before anything is written, so a failing dump leaves the store untouched.
    plat::Expected<std::string> dump = backup::DumpGpoObjects(gpo);
    if (!dump) return dump.status();
    // Returning here keeps the earlier index line whenever the folder could not be written.
    if (plat::Status s = backup::WriteEntryFolder(*entry, folder, *dump); !s.ok()) return s;
  }

  backup::IndexEntry line;
  line.guid = guid;
  line.name = StringOr(gpo, "displayName");
  line.domain = domain;
  line.version = StringOr(gpo, "versionNumber");
  // The time is stored in UTC, floored to whole seconds; the index-line constructor turns it back
  // into local time.
  line.time = plat::FormatUtcTime(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
  line.comment = comment_;
  return backup::AddIndexEntry(backup_directory, line);
}

plat::Status CnbaGPOBackUp::Remove() {
  plat::Expected<std::string> entry = EntryFolder();
  if (!entry) return entry.status();
  // The folder goes first. If deleting it fails, the index lines stay, so the entry remains
  // listed.
  if (plat::Status s = backup::DeleteEntryFolder(*entry); !s.ok()) return s;
  return backup::RemoveIndexEntries(backup_directory_, guid_, domain_);
}

plat::Expected<std::vector<std::unique_ptr<CnbaGPOBackUp>>> ReadStoreEntries(std::string_view backup_directory,
                                                                             std::string_view server) {
  plat::Expected<std::vector<std::string>> lines = backup::ReadIndexLines(backup_directory);
  if (!lines) return lines.status();
  std::vector<std::unique_ptr<CnbaGPOBackUp>> entries;
  entries.reserve(lines->size());
  for (const std::string& line : *lines)
    entries.push_back(std::make_unique<CnbaGPOBackUp>(backup::ParseIndexLine(line), std::string(backup_directory),
                                                      std::string(server)));
  return entries;
}

plat::Expected<std::unique_ptr<CnbaGPOBackUp>> FindStoreEntry(std::string_view backup_directory,
                                                              std::string_view server, std::string_view entry) {
  auto entries = ReadStoreEntries(backup_directory, server);
  if (!entries) return entries.status();
  // "{GUID}", "corp.example/{GUID}" or a name.
  const std::size_t slash = entry.find('/');
  const std::string_view domain = slash == std::string_view::npos ? std::string_view() : entry.substr(0, slash);
  // "corp.example/{G}" splits into the domain "corp.example" and the GUID "{G}"; "{G}" alone gives
  // an empty domain; a name such as "A/B" splits into "B", which is not a braced GUID, so the
  // whole text is matched as a name.
  const std::string_view guid = slash == std::string_view::npos ? entry : entry.substr(slash + 1);
  const bool by_guid = backup::IsBracedGuid(guid);
  std::vector<std::unique_ptr<CnbaGPOBackUp>> found;
  for (auto& candidate : *entries) {
    // GUID and domain comparisons ignore case, and an empty domain matches any domain; names must
    // match exactly.
    const bool match = by_guid ? plat::EqualsNoCase(candidate->guid(), guid) &&
                                     (domain.empty() || plat::EqualsNoCase(candidate->domain(), domain))
                               : candidate->name() == entry;
    if (match) found.push_back(std::move(candidate));
  }
  if (found.size() == 1) return std::move(found.front());
  const std::string what = by_guid ? "GUID " + std::string(entry) : "name \"" + std::string(entry) + "\"";
  if (found.empty())
    return plat::Fail(HresultFromWin32(ERROR_NOT_FOUND), "The store holds no backup of the " + what + ".");
  std::string which;
  for (const auto& candidate : found)
    which += (which.empty() ? "" : ", ") + (by_guid ? candidate->domain() : candidate->guid());
  return plat::Fail(E_INVALIDARG, "The store holds " + std::to_string(found.size()) + " backups of the " + what +
                                      " (" + which + "); name one as " + (by_guid ? "DOMAIN/{GUID}" : "its GUID") + ".");
}
