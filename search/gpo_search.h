#pragma once
// A whole GPO search through one domain controller: the names stage (name_search.h), the
// registry stage (registry_scan.h), the joins (result_joins.h), and the display name of each
// GPO found, in the order of the result. The Search GPO dialog runs it on a worker thread,
// nimba-gpo search and the tests call it directly.
//
//   CriteriaRows rows;                  // as the dialog's list holds them
//   rows.Add(criterion);
//   GpoSearchOutcome found = RunGpoSearch("DC1", BuildSearchRecords(rows));
//   for (const GpoSearchHit& hit : found.hits) ...      // found.problems: what to tell
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status_or.h"
#include "search/registry_scan.h"
#include "search/search_records.h"

struct GpoSearchHit {
  std::string path;  // "LDAP://<controller>/CN={GUID},CN=Policies,CN=System,..."
  std::string name;  // displayName
};

struct GpoSearchOutcome {
  std::vector<GpoSearchHit> hits;
  // What went wrong, in the order it happened; the search goes on past each, so the hits may be
  // incomplete when there are any.
  std::vector<plat::Status> problems;
  // A stop was requested: the hits are not the search's answer.
  bool stopped = false;
  RegistryScanCounts scan;
};

GpoSearchOutcome RunGpoSearch(std::string_view controller, SearchRecords records, std::stop_token stop = {});
