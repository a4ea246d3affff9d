#pragma once
// How a search combines what each criterion found. Within a group, top to bottom: each set is
// joined to what came before by its own join (OR: union, AND: intersection; the first is OR).
// Then the groups in their fixed order, names, User, Computer: the names' result, then the User
// result joined by the last name row's Logic, then the Computer result joined by the last User
// row's Logic (the names' one without User rows). No precedence: strictly left to right. The
// result keeps each GPO once, where it first came.
#include <vector>

#include "search/gpo_path_set.h"
#include "search/search_records.h"

// into := into OR set (join_or), else into := into AND set.
void Join(GpoPathSet& into, const GpoPathSet& set, bool join_or);

// One set per record with the record's join (true: OR).
struct JoinedSet {
  const GpoPathSet* set;
  bool join_or;
};
GpoPathSet CombineGroup(const std::vector<JoinedSet>& sets);

// The final result from each group's result; a group without criteria takes no part.
GpoPathSet CombineGroups(const SearchRecords& records, const GpoPathSet& names, const GpoPathSet& user,
                         const GpoPathSet& computer);

// The User or Computer result from its records' matches.
GpoPathSet CombineRegistryGroup(const std::vector<RegistryCriterion>& records);
