#pragma once
// The rows of the Search GPO dialog's criteria list, seven texts each, in three groups: the
// name rows (GPO Name, GPO GUID), then the User registry rows, then the Computer registry rows.
// While any registry row exists an empty row stands between the name rows and the User rows;
// while any Computer row exists a second empty row stands between the User rows and the
// Computer rows. With n names and u User rows, the User rows are at n+1 .. n+u and the
// Computer rows at n+u+2 ... The dialog shows these rows as they are; the search reads its
// criteria from them, and so does the criteria file of the command line.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/criterion.h"

namespace criteria_column {
inline constexpr int kSearchFor = 0;
inline constexpr int kSection = 1;
inline constexpr int kRegKey = 2;
inline constexpr int kRegName = 3;
inline constexpr int kCondition = 4;
inline constexpr int kValue = 5;
inline constexpr int kLogic = 6;
inline constexpr int kCount = 7;
}  // namespace criteria_column

inline constexpr std::array<std::string_view, criteria_column::kCount> kCriteriaColumnTitles = {
    "Search For", "Section", "Reg Key", "Reg Name", "Condition", "Value", "Logic"};

using CriteriaRow = std::array<std::string, criteria_column::kCount>;

// The condition a registry row shows: "==" when the value is not a number (the condition
// cannot apply), else the chosen one.
std::string_view ConditionText(int condition, std::string_view value);
// The condition a row's text names: "==" 0, "<" 1, ">" 2, "<=" 3, anything else 4 (">=").
int ConditionIndex(std::string_view text);

class CriteriaRows {
 public:
  // The search holds at most this many criteria of each group.
  static constexpr int kMaxPerGroup = 50;

  // Adds a criterion as the last row of its group, with the empty rows the groups then need.
  // Returns the new row's index, or nullopt when its group is full (or the criterion names no
  // group: a registry criterion without a section).
  std::optional<int> Add(const SearchCriterion& criterion);
  // The criterion a row shows, for editing it; nullopt for an empty row or a bad index.
  std::optional<SearchCriterion> CriterionAt(int index) const;
  // Rewrites a row from its edited criterion; its Search For and Section stay. False for an
  // empty row or a bad index.
  bool Modify(int index, const SearchCriterion& criterion);
  // Removes the criteria at the selected indexes (empty rows among them stay), with the empty
  // rows their groups no longer need.
  void Remove(const std::vector<int>& selected);

  const std::vector<CriteriaRow>& rows() const { return rows_; }
  bool empty() const { return rows_.empty(); }
  int name_count() const { return name_count_; }
  int user_count() const { return user_count_; }
  int computer_count() const { return computer_count_; }

  static bool IsEmptyRow(const CriteriaRow& row) { return row[criteria_column::kSearchFor].empty(); }

 private:
  // Inserts at `index`, or at the end when `index` is past it (as the list control does);
  // returns where the row went.
  int Insert(int index, CriteriaRow row);

  std::vector<CriteriaRow> rows_;
  int name_count_ = 0;
  int user_count_ = 0;
  int computer_count_ = 0;
};
