#pragma once
// The registry stage of a search: the registry policy files of every GPO of the domain, matched
// against the registry records. The GPOs come from one one-level search of the domain's Policies
// container (each GPO's path, display name and folder); then for each GPO
// "<folder>\USER\registry.pol" is read when there are User records and
// "<folder>\MACHINE\registry.pol" when there are Computer records, one after the other.
#include <cstddef>
#include <stop_token>
#include <string_view>
#include <vector>

#include "platform/base/status_or.h"
#include "search/gpo_display_names.h"
#include "search/search_records.h"

struct RegistryScanCounts {
  std::size_t gpos = 0;        // GPOs of the container
  std::size_t files_read = 0;  // policy files found and read
};

// Fills the records' matches. A GPO without a folder, or whose file is missing or holds no
// registry policy, contributes nothing. What goes wrong is added to `problems`: the container
// that cannot be read (nothing is scanned), and in one message the files that exist but could
// not be read and the folders that are not on a share (the directory must not point the search
// at this machine's own files).
void ScanRegistry(std::string_view controller, SearchRecords& records, GpoDisplayNames* names,
                  std::vector<plat::Status>* problems, std::stop_token stop = {},
                  RegistryScanCounts* counts = nullptr);
