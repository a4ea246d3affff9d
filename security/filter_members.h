#pragma once
// The security filter of a GPO as the Filters node and the Adjust Filters dialog see it: the
// accounts of the linked container it can be filtered to, its current filter among them, and
// the writes that turn one filter into another.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status_or.h"
#include "platform/security/account.h"
#include "security/filter_rules.h"

// "Authenticated Users" (a group), then the users, groups and computers directly in the
// container when it is an OU, or, for the domain, those of its Users and then its Computers
// container; each by its account name (sAMAccountName), in the directory's order.
plat::Expected<std::vector<FilterMember>> ReadFilterCandidates(std::string_view container_path);

// The GPO's current filter among the candidates (CurrentFiltersFromDacl).
plat::Expected<std::vector<FilterMember>> ReadCurrentFilters(std::string_view gpo_path,
                                                             const std::vector<FilterMember>& candidates);

// The whole filter of a GPO, whatever container it is linked to: every account its DACL names
// with an ACE that counts, looked up on the controller (a SID it does not know is shown as such).
plat::Expected<std::vector<FilterMember>> ReadGpoFilter(std::string_view gpo_path, std::string_view controller);

// The filter state an account of this kind has when it is filtered plainly (user, group or
// computer).
int PlainStateOf(plat::sec::SidKind kind);
// "user", "group", "computer", "delegated user", "delegated group".
std::string_view FilterStateName(int state);

struct FilterChange {
  std::string name;
  int from = filter_state::kNone;  // the state before, kNone when it was not in the filter
  int to = filter_state::kNone;    // the state wanted, kNone to take it out

  bool operator==(const FilterChange&) const = default;
};

// What turns the filter `before` into `after` (both as the dialog lists them, names compared
// exactly): a change for every row of `after` whose state is new, in its order, then one for
// every member of `before` no longer in `after`. Rows that stand as they were write nothing.
std::vector<FilterChange> FilterChanges(const std::vector<FilterMember>& before,
                                        const std::vector<FilterMember>& after);

// What one account should become in the filter, as nimba-gpo asks for it.
enum class FilterRequest { kAdd, kDelegate, kRemove };

// Makes one account a plain filter member, a delegated one, or no member, as OK of Adjust
// Filters does for a row of that account: nothing is written when it stands so already. The
// change made (from == to when none was needed). A computer cannot be delegated.
plat::Expected<FilterChange> SetAccountFilter(std::string_view gpo_path, std::string_view controller,
                                              std::string_view account, FilterRequest request);

// Writes one change: the member's filter and delegation removed (RemoveFilter), then a plain
// filter given (AddFilter) or the GPO delegated to it (GrantEdit, then GrantFolderEdit).
plat::Status ApplyFilterChange(std::string_view gpo_path, std::string_view controller, const FilterChange& change);
