#pragma once
// What a search runs on, read from the criteria rows at each search: one record per criterion,
// each with the join that ties it to the record before it in its group (the Logic of the row
// above; the first of a group is OR), and the joins between the groups. An empty key, name or
// value text reads as "*".
#include <string>
#include <vector>

#include "search/criteria_rows.h"
#include "search/gpo_path_set.h"

struct NameRecord {
  std::string value;  // matched against displayName, or cn for a GUID
  bool is_guid = false;
  bool join_or = true;
};

struct RegistryCriterion {
  std::string key;    // patterns (pattern.h)
  std::string name;
  std::string value;  // "*", a pattern for string data, or a number
  int condition = search_condition::kEqual;
  bool join_or = true;
  GpoPathSet matches;  // the GPOs an entry of whose file matched, filled by the scan
};

struct SearchRecords {
  std::vector<NameRecord> names;
  std::vector<RegistryCriterion> user;
  std::vector<RegistryCriterion> computer;
  bool names_to_user_or = true;      // the Logic of the last name row (OR without names)
  bool user_to_computer_or = true;   // the Logic of the last User row, else names_to_user_or
};

SearchRecords BuildSearchRecords(const CriteriaRows& rows);
