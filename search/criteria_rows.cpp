/*
 * Keeps the criteria list as display rows in three groups: name and GUID rows first, then Registry
 * User rows, then Registry Computer rows. An empty separator row sits before the User slot and
 * another before the Computer group whenever registry rows exist. name_count_, user_count_ and
 * computer_count_ locate each group's range, so Add and Remove must change rows and counters
 * together. CriterionAt reads a row back into a SearchCriterion, and Modify rewrites one in place.
 */
#include "search/criteria_rows.h"

#include <algorithm>

#include "search/criterion_value.h"

namespace col = criteria_column;

namespace {

bool IsNameRow(const CriteriaRow& row) {
  return row[col::kSearchFor] == kSearchForTexts[search_for::kName] ||
         row[col::kSearchFor] == kSearchForTexts[search_for::kGuid];
}

// Any logic other than kOr is written as the first logic text.
std::string LogicText(int logic) { return std::string(kLogicTexts[logic == search_logic::kOr ? 1 : 0]); }

// The fields a row takes from its criterion (Search For and Section are set when it is added).
void WriteFields(CriteriaRow& row, const SearchCriterion& criterion) {
  // Name and GUID rows show == whatever the criterion's condition, and their Reg columns stay as
  // they are.
  if (IsNameRow(row)) {
    row[col::kCondition] = kConditionTexts[search_condition::kEqual];
  } else {
    row[col::kRegKey] = criterion.regKey;
    row[col::kRegName] = criterion.regName;
    row[col::kCondition] = ConditionText(criterion.condition, criterion.value);
  }
  row[col::kValue] = criterion.value;
  row[col::kLogic] = LogicText(criterion.logic);
}

}  // namespace

// Texts not among the conditions before kGreaterOrEqual map to kGreaterOrEqual, so an unknown text
// reads as greater-or-equal.
int ConditionIndex(std::string_view text) {
  for (int i = 0; i < search_condition::kGreaterOrEqual; ++i)
    if (text == kConditionTexts[static_cast<std::size_t>(i)]) return i;
  return search_condition::kGreaterOrEqual;
}

// A value that IsNumericValue rejects, or an out-of-range condition, is shown as ==. For example,
// a row with > and abc is written as ==.
std::string_view ConditionText(int condition, std::string_view value) {
  if (!IsNumericValue(value) || condition < 0 || condition >= static_cast<int>(kConditionTexts.size()))
    return kConditionTexts[search_condition::kEqual];
  return kConditionTexts[static_cast<std::size_t>(condition)];
}

// Clamps index to the end and returns the index actually used.
int CriteriaRows::Insert(int index, CriteriaRow row) {
  index = std::min(index, static_cast<int>(rows_.size()));
  rows_.insert(rows_.begin() + index, std::move(row));
  return index;
}

std::optional<int> CriteriaRows::Add(const SearchCriterion& criterion) {
  // The counts are taken before any increment, so the index arithmetic below sees the group sizes
  // before this row.
  const int n = name_count_, u = user_count_, c = computer_count_;
  CriteriaRow row;
  int index = 0;
  if (criterion.searchFor < search_for::kRegistry) {
    if (n >= kMaxPerGroup) return std::nullopt;
    // A GUID criterion writes the GUID text, and any other kind below kRegistry writes the name
    // text.
    row[col::kSearchFor] = kSearchForTexts[criterion.searchFor == search_for::kGuid ? 1 : 0];
    index = n;
    ++name_count_;
  } else if (criterion.section == search_section::kUser) {
    if (u >= kMaxPerGroup) return std::nullopt;
    // With n name rows and no registry rows, the list holds n rows. Insert clamps n + 1 to n, the
    // separator lands right after the names, and the User row goes to n + u + 1.
    if (u == 0 && c == 0) Insert(n + 1, {});
    row[col::kSearchFor] = kSearchForTexts[search_for::kRegistry];
    row[col::kSection] = kSectionTexts[search_section::kUser];
    index = n + u + 1;
    ++user_count_;
  } else if (criterion.section == search_section::kComputer) {
    if (c >= kMaxPerGroup) return std::nullopt;
    if (c == 0) {
      // For example, with n = 2 and no registry rows, Insert(3) clamps to 2 and Insert(4) to 3.
      // The two separators bracket an empty User slot, and the Computer row goes to n + u + c + 2
      // = 4.
      if (u == 0) Insert(n + 1, {});
      Insert(n + u + 2, {});
    }
    row[col::kSearchFor] = kSearchForTexts[search_for::kRegistry];
    row[col::kSection] = kSectionTexts[search_section::kComputer];
    index = n + u + c + 2;
    ++computer_count_;
  } else {
    // A section that is neither User nor Computer is refused like a full group.
    return std::nullopt;
  }
  WriteFields(row, criterion);
  return Insert(index, std::move(row));
}

std::optional<SearchCriterion> CriteriaRows::CriterionAt(int index) const {
  // Separator rows and out-of-range indexes give nullopt.
  if (index < 0 || index >= static_cast<int>(rows_.size()) || IsEmptyRow(rows_[index])) return std::nullopt;
  const CriteriaRow& row = rows_[index];
  SearchCriterion criterion;
  if (row[col::kSearchFor] == kSearchForTexts[search_for::kName]) {
    criterion.searchFor = search_for::kName;
  } else if (row[col::kSearchFor] == kSearchForTexts[search_for::kGuid]) {
    criterion.searchFor = search_for::kGuid;
  } else {
    criterion.searchFor = search_for::kRegistry;
    // Any section text other than User reads as Computer.
    criterion.section = row[col::kSection] == kSectionTexts[search_section::kUser] ? search_section::kUser
                                                                                     : search_section::kComputer;
    criterion.regKey = row[col::kRegKey];
    criterion.regName = row[col::kRegName];
    criterion.condition = ConditionIndex(row[col::kCondition]);
  }
  criterion.value = row[col::kValue];
  criterion.logic = row[col::kLogic] == kLogicTexts[search_logic::kAnd] ? search_logic::kAnd : search_logic::kOr;
  return criterion;
}

bool CriteriaRows::Modify(int index, const SearchCriterion& criterion) {
  if (index < 0 || index >= static_cast<int>(rows_.size()) || IsEmptyRow(rows_[index])) return false;
  WriteFields(rows_[index], criterion);
  return true;
}

void CriteriaRows::Remove(const std::vector<int>& selected) {
  // Selected rows not visited yet, kept beside the rows as rows go; visited first to last.
  std::vector<bool> pending(rows_.size(), false);
  for (int index : selected)
    if (index >= 0 && index < static_cast<int>(rows_.size())) pending[index] = true;
  auto erase = [&](int index) {
    rows_.erase(rows_.begin() + index);
    pending.erase(pending.begin() + index);
  };
  // Rescans from the start on each pass because erasing shifts later indexes. pending is erased in
  // step with rows_, so each flag stays on its row.
  for (auto next = std::find(pending.begin(), pending.end(), true); next != pending.end();
       next = std::find(pending.begin(), pending.end(), true)) {
    const int i = static_cast<int>(next - pending.begin());
    *next = false;
    // Selected separators are passed over. They go only when their group empties.
    if (IsEmptyRow(rows_[i])) continue;
    erase(i);
    const int n = name_count_;
    if (i <= n) {
      --name_count_;
    } else if (i <= n + user_count_ + 1) {
      --user_count_;
      // Once the last registry row goes, the lone separator at n goes too. For example, removing
      // the only User row from names, empty, User leaves the names alone.
      if (user_count_ == 0 && computer_count_ == 0) erase(n);
    } else {
      --computer_count_;
      if (computer_count_ == 0) {
        // The separator before the Computer group goes, and with no User rows the first separator
        // follows it.
        erase(n + user_count_ + 1);
        if (user_count_ == 0) erase(n);
      }
    }
  }
}
