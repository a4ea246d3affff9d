/*
 * Runs the names stage only for name records and the registry scan only for registry records, both
 * filling one display-name map and one problem list. A stop seen after them returns before
 * joining; otherwise each path of the combined result is paired with the name a stage met, or an
 * empty one.
 */
#include "search/gpo_search.h"

#include "search/gpo_display_names.h"
#include "search/name_search.h"
#include "search/result_joins.h"

GpoSearchOutcome RunGpoSearch(std::string_view controller, SearchRecords records, std::stop_token stop) {
  GpoSearchOutcome outcome;
  GpoDisplayNames names;  // every GPO of the result was met by one of the stages, with its name
  GpoPathSet by_name;
  if (!records.names.empty()) by_name = SearchNames(controller, records.names, &names, &outcome.problems, stop);
  if (!records.user.empty() || !records.computer.empty())
    ScanRegistry(controller, records, &names, &outcome.problems, stop, &outcome.scan);
  if (stop.stop_requested()) {
    outcome.stopped = true;
    return outcome;
  }
  const GpoPathSet result = CombineGroups(records, by_name, CombineRegistryGroup(records.user),
                                          CombineRegistryGroup(records.computer));
  for (const std::string& path : result.paths()) {
    const std::string* name = names.Find(path);
    outcome.hits.push_back({path, name ? *name : std::string()});
  }
  return outcome;
}
