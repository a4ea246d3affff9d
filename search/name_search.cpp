/*
 * Builds one LDAP filter for each name record and runs it as a subtree search of the domain bound
 * through the controller, collecting each found GPO's path and display name. SearchNames binds
 * once. Then, for each record, SearchRecord fills a fresh set, and that set is joined into the
 * running result by the record's join before the next record runs. A stop request ends the loop
 * between records. A failed search is added to problems and does not stop the later records.
 */
#include "search/name_search.h"

#include "directory/ads_access.h"
#include "platform/ads/core/filter.h"
#include "platform/ads/directory_search.h"
#include "search/result_joins.h"
#include "search/search_texts.h"

namespace {

// The typed value with everything but "*" escaped.
std::string EscapeKeepingWildcards(std::string_view value) {
  // Each run between stars is escaped on its own and the stars are put back raw. For "a*b", star
  // is 1, so "a" is escaped, "*" is appended, and the value becomes "b". The next find gives npos,
  // substr takes the whole rest, and the escaped "b" is returned. A value without "*" is escaped
  // whole in one pass.
  std::string escaped;
  while (true) {
    const std::size_t star = value.find('*');
    escaped += plat::ads::EscapeFilterValue(value.substr(0, star));
    if (star == std::string_view::npos) return escaped;
    escaped += '*';
    value.remove_prefix(star + 1);
  }
}

std::string StringColumn(plat::ads::SearchResults& rows, std::u16string_view name) {
  plat::ads::SearchColumn column;
  // An absent column, an empty value list or a first value that is not a string all give an empty
  // string. Only the first value is read.
  if (FAILED(rows.GetColumn(name, &column)) || column.values.empty() || !column.values.front().String()) return {};
  return Narrow(*column.values.front().String());
}

plat::Status SearchFailed(HRESULT hr) {
  // An invalid-filter code gets the illegal-character message. Any other code gets its hex code
  // and the platform's message for it.
  if (hr == E_ADS_INVALID_FILTER) return plat::Fail(hr, kIllegalFilterCharacter);
  return plat::Fail(hr, HexCode(hr) + ": The directory search for GPOs failed: " + plat::StatusMessage(hr));
}

// The GPOs of one record, in the directory's order.
plat::Status SearchRecord(const AdsObject& domain, const NameRecord& record, GpoPathSet* found,
                          GpoDisplayNames* names) {
  const std::u16string display_name = u"displayName";
  std::unique_ptr<plat::ads::SearchResults> rows;
  HRESULT hr = domain->ExecuteSearch(Wide(NameFilter(record)), {std::u16string(plat::ads::kAdsPathColumn), display_name},
                                     plat::ads::SearchOptions{}, &rows);
  if (FAILED(hr)) return SearchFailed(hr);
  while ((hr = rows->GetNextRow()) == S_OK) {
    std::string path = StringColumn(*rows, plat::ads::kAdsPathColumn);
    // A row without a path ends this record's search with an error. The paths appended before it
    // stay in found.
    if (path.empty()) return plat::Fail(E_ADS_COLUMN_NOT_SET, kIllegalFilterCharacter);
    names->Add(path, StringColumn(*rows, display_name));
    found->Append(std::move(path));
  }
  // The loop ends on the first code other than S_OK. A non-failure code counts as success, and a
  // failure code is reported like a failed search.
  return FAILED(hr) ? SearchFailed(hr) : plat::Ok();
}

}  // namespace

std::string NameFilter(const NameRecord& record) {
  // A GUID record compares against cn and any other record against displayName. For example,
  // "Dev*" gives "(&(objectClass=groupPolicyContainer)(displayName=Dev*))".
  return std::string("(&(objectClass=groupPolicyContainer)(") + (record.is_guid ? "cn=" : "displayName=") +
         EscapeKeepingWildcards(record.value) + "))";
}

GpoPathSet SearchNames(std::string_view controller, const std::vector<NameRecord>& records, GpoDisplayNames* names,
                       std::vector<plat::Status>* problems, std::stop_token stop) {
  GpoPathSet combined;
  AdsObject domain;
  // A bind failure adds one problem and returns the empty result, so no record is searched.
  if (HRESULT hr = AdsBind("LDAP://" + std::string(controller), &domain); FAILED(hr)) {
    problems->push_back(plat::Fail(hr, UnableToRetrieveObject(hr)));
    return combined;
  }
  for (const NameRecord& record : records) {
    if (stop.stop_requested()) break;
    GpoPathSet found;
    // The record's set is joined even after its search failed, so paths found before the failure
    // still count. An AND join with an empty set empties the combined result.
    if (plat::Status status = SearchRecord(domain, record, &found, names); !status.ok())
      problems->push_back(std::move(status));
    Join(combined, found, record.join_or);
  }
  return combined;
}
