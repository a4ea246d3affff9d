/*
 * Folds path sets left to right by union or intersection, first within a group and then across the
 * names, User and Computer groups.
 */
#include "search/result_joins.h"

void Join(GpoPathSet& into, const GpoPathSet& set, bool join_or) {
  if (join_or)
    into.Union(set);
  else
    into.Intersect(set);
}

GpoPathSet CombineGroup(const std::vector<JoinedSet>& sets) {
  GpoPathSet result;
  // result starts empty, so a first set joined by AND leaves it empty, while OR brings that set
  // in.
  for (const JoinedSet& joined : sets) Join(result, *joined.set, joined.join_or);
  return result;
}

GpoPathSet CombineRegistryGroup(const std::vector<RegistryCriterion>& records) {
  std::vector<JoinedSet> sets;
  for (const RegistryCriterion& record : records) sets.push_back({&record.matches, record.join_or});
  return CombineGroup(sets);
}

GpoPathSet CombineGroups(const SearchRecords& records, const GpoPathSet& names, const GpoPathSet& user,
                         const GpoPathSet& computer) {
  GpoPathSet result;
  if (!records.names.empty()) result.Union(names);
  if (!records.user.empty()) Join(result, user, records.names_to_user_or);
  if (!records.computer.empty()) Join(result, computer, records.user_to_computer_or);
  // Distinct runs once, after every group has been joined.
  result.Distinct();
  return result;
}
