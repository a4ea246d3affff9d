#pragma once
// The names stage of a search: each GPO Name or GPO GUID record is one subtree search of the
// domain for groupPolicyContainer objects whose displayName (or cn) equals the record's value,
// where "*" is the directory's wildcard and the directory's own matching rules apply (these
// attributes compare without regard to case). Everything else typed is escaped, so it is
// matched as it stands and never changes the filter.
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status_or.h"
#include "search/gpo_display_names.h"
#include "search/gpo_path_set.h"
#include "search/search_records.h"

// "(&(objectClass=groupPolicyContainer)(displayName=<value>))", or "(cn=...)" for a GUID.
std::string NameFilter(const NameRecord& record);

// Runs the records through `controller` (one bind of its domain, then one search per record)
// and combines their GPOs by the records' joins. What goes wrong is added to `problems`: a domain
// that cannot be bound ends the stage, a failed search ends its record (what it found stays).
GpoPathSet SearchNames(std::string_view controller, const std::vector<NameRecord>& records, GpoDisplayNames* names,
                       std::vector<plat::Status>* problems, std::stop_token stop = {});
