/*
 * Lists every child of the domain's Policies container. For each listed GPO, the user and machine
 * registry.pol files are read, and their entries go to one RegistryMatcher per side, which fills
 * the records' matches. Display names are recorded for every listed GPO before its folder is
 * checked. Unreadable files and folders off a share are gathered in Unreadable and reported as one
 * problem once the loop finishes. A stop request returns before that report.
 */
#include "search/registry_scan.h"

#include "directory/ads_access.h"
#include "directory/policy_file.h"
#include "platform/ads/directory_search.h"
#include "platform/files/file_ops.h"
#include "platform/files/path.h"
#include "search/registry_matcher.h"
#include "search/search_texts.h"

namespace {

constexpr std::u16string_view kDisplayName = u"displayName";
constexpr std::u16string_view kFolder = u"gPCFileSysPath";

struct ScannedGpo {
  std::string path;
  std::string name;
  std::string folder;
};

// Returns an empty string when the column is absent or its first value is not a string, so a GPO
// can be listed with an empty folder.
std::string StringColumn(plat::ads::SearchResults& rows, std::u16string_view name) {
  plat::ads::SearchColumn column;
  if (FAILED(rows.GetColumn(name, &column)) || column.values.empty() || !column.values.front().String()) return {};
  return Narrow(*column.values.front().String());
}

// Every child of the domain's Policies container, in the directory's order.
plat::Status ListGpos(std::string_view controller, std::vector<ScannedGpo>* gpos) {
  AdsObject domain, policies;
  HRESULT hr = AdsBind("LDAP://" + std::string(controller), &domain);
  // The Policies container is bound only after the domain bind succeeds. Either failure gives the
  // same message.
  if (SUCCEEDED(hr)) hr = domain->GetObject(u"container", u"CN=Policies,CN=System", &policies);
  if (FAILED(hr)) return plat::Fail(hr, UnableToRetrieveObject(hr));
  plat::ads::SearchOptions children;
  children.scope = plat::ads::Scope::kOneLevel;
  std::unique_ptr<plat::ads::SearchResults> rows;
  hr = policies->ExecuteSearch(u"(objectClass=*)",
                               {std::u16string(plat::ads::kAdsPathColumn), std::u16string(kDisplayName),
                                std::u16string(kFolder)},
                               children, &rows);
  // SUCCEEDED(hr) keeps rows from being used after a failed ExecuteSearch. A failure partway
  // through the listing returns a failure, and ScanRegistry then scans none of the GPOs already
  // listed.
  while (SUCCEEDED(hr) && (hr = rows->GetNextRow()) == S_OK)
    gpos->push_back({StringColumn(*rows, plat::ads::kAdsPathColumn), StringColumn(*rows, kDisplayName),
                     StringColumn(*rows, kFolder)});
  if (FAILED(hr))
    return plat::Fail(hr, HexCode(hr) + ": The GPOs of the domain could not be listed: " + plat::StatusMessage(hr));
  return plat::Ok();
}

// Files that could not be read, told once after the scan.
struct Unreadable {
  std::size_t count = 0;
  std::string first;  // "<file>: <reason>"

  void Add(const std::string& file, const std::string& reason) {
    // Only the first reason is kept, and later failures just raise the count. Three failures give
    // a count of 3 and the first file's message.
    if (count++ == 0) first = file + ": " + reason;
  }
};

// Reads one policy file and gives its entries to the matcher. A missing file is no failure.
void ScanFile(const std::string& file, const std::string& gpo_path, RegistryMatcher& matcher, Unreadable* unreadable,
              RegistryScanCounts* counts) {
  std::string bytes;
  const std::uint32_t error = plat::files::ReadFile(file, &bytes);
  // A missing file or folder means that side has no policy here. It is neither counted nor
  // reported.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
  if (error != ERROR_SUCCESS) {
    unreadable->Add(file, plat::Win32Message(error));
    return;
  }
  // files_read counts each file read without error, before it is parsed and whatever it holds.
  ++counts->files_read;
  ParsePolicyData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  [&](const PolicyEntry& entry) { matcher.Match(entry, gpo_path); });
}

}  // namespace

void ScanRegistry(std::string_view controller, SearchRecords& records, GpoDisplayNames* names,
                  std::vector<plat::Status>* problems, std::stop_token stop, RegistryScanCounts* counts) {
  RegistryScanCounts local_counts;
  // Without caller counts, the fields are still written, into a local.
  if (!counts) counts = &local_counts;
  std::vector<ScannedGpo> gpos;
  if (plat::Status status = ListGpos(controller, &gpos); !status.ok()) {
    problems->push_back(std::move(status));
    return;
  }
  counts->gpos = gpos.size();
  // Each matcher keeps pointers into records.user or records.computer, which are not resized
  // during the scan.
  RegistryMatcher user(records.user), computer(records.computer);
  Unreadable unreadable;
  for (const ScannedGpo& gpo : gpos) {
    if (stop.stop_requested()) return;
    names->Add(gpo.path, gpo.name);
    if (gpo.folder.empty()) continue;
    if (!plat::files::IsSharePath(gpo.folder)) {
      unreadable.Add(gpo.folder, "the folder is not on a share");
      continue;
    }
    // A side's file is read only when that side has criteria, so an empty side costs no file
    // access.
    if (!records.user.empty()) ScanFile(gpo.folder + "\\USER\\registry.pol", gpo.path, user, &unreadable, counts);
    if (!records.computer.empty())
      ScanFile(gpo.folder + "\\MACHINE\\registry.pol", gpo.path, computer, &unreadable, counts);
  }
  if (unreadable.count > 0)
    problems->push_back(plat::Fail(E_FAIL, std::to_string(unreadable.count) +
                                               (unreadable.count == 1 ? " registry policy file" : " registry policy files") +
                                               " could not be read, so the results may leave GPOs out. The first: " +
                                               unreadable.first + "."));
}
