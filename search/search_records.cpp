/*
 * Turns the criteria rows into SearchRecords: the name rows come first, then the User rows, then
 * the Computer rows, and each registry group starts one row past the end of the group before it.
 * Each record's join_or is the Logic of the row above it in its group, and the first record of a
 * group is OR. The joins between groups come from the Logic of each group's last row.
 */
#include "search/search_records.h"

namespace col = criteria_column;

namespace {

// An empty text matches anything: "" becomes "*", and any other text is kept as it is.
std::string OrStar(const std::string& text) { return text.empty() ? "*" : text; }

// A row's Logic reads as OR only when it equals the OR text exactly; any other text, empty
// included, reads as AND.
bool IsOr(const CriteriaRow& row) { return row[col::kLogic] == kLogicTexts[search_logic::kOr]; }

// The registry records of rows [first, first + count).
std::vector<RegistryCriterion> RegistryRecords(const std::vector<CriteriaRow>& rows, int first, int count) {
  std::vector<RegistryCriterion> records;
  for (int i = first; i < first + count; ++i) {
    const CriteriaRow& row = rows[static_cast<std::size_t>(i)];
    RegistryCriterion record;
    record.key = OrStar(row[col::kRegKey]);
    record.name = OrStar(row[col::kRegName]);
    record.value = OrStar(row[col::kValue]);
    record.condition = ConditionIndex(row[col::kCondition]);
    // The first record of the range always joins by OR. Each later one takes the Logic of the row
    // above it, so with rows 4 and 5, where row 4 says AND, record 5 gets join_or false.
    record.join_or = i == first || IsOr(rows[static_cast<std::size_t>(i - 1)]);
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

SearchRecords BuildSearchRecords(const CriteriaRows& criteria) {
  const std::vector<CriteriaRow>& rows = criteria.rows();
  const int n = criteria.name_count(), u = criteria.user_count(), c = criteria.computer_count();
  SearchRecords records;
  for (int i = 0; i < n; ++i) {
    const CriteriaRow& row = rows[static_cast<std::size_t>(i)];
    records.names.push_back({OrStar(row[col::kValue]), row[col::kSearchFor] != kSearchForTexts[search_for::kName],
                             i == 0 || IsOr(rows[static_cast<std::size_t>(i - 1)])});
  }
  // User rows start at n+1 and Computer rows at n+u+2, so one row before each registry group is
  // not read. With n=2 and u=1, User is row 3 and Computer starts at row 5.
  records.user = RegistryRecords(rows, n + 1, u);
  records.computer = RegistryRecords(rows, n + u + 2, c);
  records.names_to_user_or = n == 0 || IsOr(rows[static_cast<std::size_t>(n - 1)]);
  // Without User rows the names' join is carried over, so names followed by Computer join by the
  // Logic of the last name row.
  records.user_to_computer_or = u == 0 ? records.names_to_user_or : IsOr(rows[static_cast<std::size_t>(n + u)]);
  return records;
}
