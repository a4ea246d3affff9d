// The criteria list's rows: where Add puts each group and its empty rows, what a row shows,
// Modify in place, Remove with the empty rows its groups no longer need, and the records a
// search reads from the rows.
#include "search/criteria_rows.h"

#include <gtest/gtest.h>

#include "search/search_records.h"

namespace {

namespace col = criteria_column;
using Rows = std::vector<std::string>;

// Leaves searchFor at kName, condition at kEqual and section at kNone, so a bare call makes a GPO
// Name criterion.
SearchCriterion Name(const std::string& value, int logic = search_logic::kAnd) {
  SearchCriterion c;
  c.value = value;
  c.logic = logic;
  return c;
}
// Starts from Name so value and logic are set once; regKey and regName stay empty, which is all
// the row tests need.
SearchCriterion Registry(int section, const std::string& value, int logic = search_logic::kAnd) {
  SearchCriterion c = Name(value, logic);
  c.searchFor = search_for::kRegistry;
  c.section = section;
  return c;
}
SearchCriterion User(const std::string& value, int logic = search_logic::kAnd) {
  return Registry(search_section::kUser, value, logic);
}
SearchCriterion Computer(const std::string& value, int logic = search_logic::kAnd) {
  return Registry(search_section::kComputer, value, logic);
}

// Each row by its Value ("" for an empty row): the tests give every criterion its own.
Rows Values(const CriteriaRows& rows) {
  Rows values;
  for (const CriteriaRow& row : rows.rows()) values.push_back(row[col::kValue]);
  return values;
}

CriteriaRows Make(const std::vector<SearchCriterion>& criteria) {
  CriteriaRows rows;
  // Add returns nullopt for a full group or a registry criterion without a section, so a failed
  // Add here is reported with the criterion's value.
  for (const SearchCriterion& c : criteria) EXPECT_TRUE(rows.Add(c)) << c.value;
  return rows;
}

TEST(CriteriaRows, AddPutsEachGroupInItsPlaceWithTheEmptyRowsBetween) {
  CriteriaRows rows;
  // With n = 0 names and u = 0 User rows, a User row goes at n+1+u = 1, and the empty row it needs
  // takes index 0.
  EXPECT_EQ(rows.Add(User("U1")), 1);
  EXPECT_EQ(Values(rows), (Rows{"", "U1"}));
  EXPECT_EQ(rows.Add(Name("N1")), 0);
  // With n = 1 and u = 1 the Computer rows start at n+u+2 = 4; the second empty row is inserted at
  // 3, after U1.
  EXPECT_EQ(rows.Add(Computer("C1")), 4);
  // A User row goes at n+1+u = 1+1+1 = 3, pushing the second empty row and C1 down one.
  EXPECT_EQ(rows.Add(User("U2")), 3);
  EXPECT_EQ(rows.Add(Name("N2")), 1);
  // Now n = 2, u = 2 and one Computer row already exists: 2+2+2+1 = 7, the end of the list.
  EXPECT_EQ(rows.Add(Computer("C2")), 7);
  EXPECT_EQ(Values(rows), (Rows{"N1", "N2", "", "U1", "U2", "", "C1", "C2"}));
  EXPECT_EQ(rows.name_count(), 2);
  EXPECT_EQ(rows.user_count(), 2);
  EXPECT_EQ(rows.computer_count(), 2);

  EXPECT_EQ(Values(Make({Computer("C1")})), (Rows{"", "", "C1"})) << "both empty rows, the User group empty";
  EXPECT_EQ(Values(Make({Name("N1"), Name("N2")})), (Rows{"N1", "N2"})) << "no empty row without registry rows";
}

TEST(CriteriaRows, RowsShowTheirCriterion) {
  SearchCriterion guid = Name("{31B2F340-016D-11D2-945F-00C04FB984F9}", search_logic::kOr);
  guid.searchFor = search_for::kGuid;
  guid.condition = search_condition::kGreater;  // a name row shows "==" whatever it was
  SearchCriterion number = Computer("10");
  number.condition = search_condition::kGreater;
  number.regKey = "Software\\Policies";
  number.regName = "Timeout";
  SearchCriterion text = User("abc", search_logic::kOr);
  text.condition = search_condition::kGreater;  // not a number: the condition cannot apply
  // Make puts guid at 0, then number (Computer) at 3 behind two empty rows, then text (User) at
  // n+1+u = 2, which pushes number to 4 and leaves the empty rows at 1 and 3.
  const CriteriaRows rows = Make({guid, number, text});
  // The GUID row keeps Section, Reg Key and Reg Name empty and shows "==" although its condition
  // was kGreater.
  EXPECT_EQ(rows.rows()[0], (CriteriaRow{"GPO GUID", "", "", "", "==", guid.value, "OR"}));
  EXPECT_EQ(rows.rows()[2], (CriteriaRow{"Registry", "User", "", "", "==", "abc", "OR"}));
  // "10" reads as a number, so kGreater shows as ">"; logic kAnd, the helpers' default, shows as
  // "AND".
  EXPECT_EQ(rows.rows()[4], (CriteriaRow{"Registry", "Computer", "Software\\Policies", "Timeout", ">", "10", "AND"}));
  EXPECT_EQ(rows.rows()[1], CriteriaRow{}) << "the empty row";
}

TEST(CriteriaRows, ConditionTextShowsTheConditionOnlyForANumber) {
  struct Case {
    const char* value;
    const char* text;
  } cases[] = {{"10", "<="}, {"0", "<="}, {"-3", "<="}, {"abc", "=="}, {"", "=="}, {" 0", "=="}, {"*", "=="}};
  // "-3" reads as -3, not 0, so it counts as a number; "abc", "" and "*" read as 0 without a
  // leading "0", and " 0" reads as 0 but begins with a blank.
  for (const Case& c : cases) EXPECT_EQ(ConditionText(search_condition::kLessOrEqual, c.value), c.text) << c.value;
}

TEST(CriteriaRows, ModifyRewritesARowButNeverItsKindOrSection) {
  SearchCriterion user = User("600");
  user.regKey = "*\\Desktop";
  user.condition = search_condition::kGreaterOrEqual;
  CriteriaRows rows = Make({Name("Default*"), user});

  std::optional<SearchCriterion> read = rows.CriterionAt(2);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->searchFor, search_for::kRegistry);
  EXPECT_EQ(read->section, search_section::kUser);
  EXPECT_EQ(read->regKey, "*\\Desktop");
  EXPECT_EQ(read->condition, search_condition::kGreaterOrEqual);
  EXPECT_EQ(read->logic, search_logic::kAnd);

  // Every field is changed, yet the row below keeps "Registry" and "User"; ">=" stays because
  // "300" is a number, and the empty regName stays empty.
  read->section = search_section::kComputer;
  read->searchFor = search_for::kName;
  read->value = "300";
  read->logic = search_logic::kOr;
  EXPECT_TRUE(rows.Modify(2, *read));
  EXPECT_EQ(rows.rows()[2], (CriteriaRow{"Registry", "User", "*\\Desktop", "", ">=", "300", "OR"}));

  EXPECT_FALSE(rows.CriterionAt(1)) << "the empty row is not a criterion";
  EXPECT_FALSE(rows.Modify(1, *read));
  EXPECT_FALSE(rows.CriterionAt(3));
  EXPECT_EQ(rows.CriterionAt(0)->searchFor, search_for::kName);
}

TEST(CriteriaRows, RemoveTakesTheEmptyRowsTheGroupsNoLongerNeed) {
  struct Case {
    const char* what;
    std::vector<SearchCriterion> criteria;
    std::vector<int> selected;
    Rows left;
  } cases[] = {
      {"the last User row while Computer rows exist: both empty rows stay",
       {Name("N1"), User("U1"), Computer("C1")}, {2}, {"N1", "", "", "C1"}},
      {"the last Computer row without User rows: both empty rows go",
       {Name("N1"), Computer("C1")}, {3}, {"N1"}},
      {"the last Computer row with User rows: the second empty row goes",
       {User("U1"), Computer("C1")}, {3}, {"", "U1"}},
      {"the last User row without Computer rows: the empty row goes",
       {Name("N1"), User("U1")}, {2}, {"N1"}},
      {"a name row: the others stay", {Name("N1"), Name("N2"), User("U1")}, {0}, {"N2", "", "U1"}},
      {"selected empty rows are skipped", {Name("N1"), User("U1"), User("U2")}, {1}, {"N1", "", "U1", "U2"}},
      {"every selected row, first to last, as the rows move up",
       {Name("N1"), Name("N2"), User("U1"), Computer("C1"), Computer("C2")}, {1, 2, 3, 5, 6}, {"N1"}},
      {"a selected empty row that its group no longer needs goes with it",
       {User("U1"), Computer("C1")}, {0, 1, 2, 3}, {}},
  };
  // Each case starts from a fresh Make, and selected holds indexes into the rows as they were
  // before the removal.
  for (const Case& c : cases) {
    CriteriaRows rows = Make(c.criteria);
    // For the "every selected row" case, N1,N2,"",U1,"",C1,C2 loses N2, U1, C1 and C2 while the
    // selected empty row at 2 is skipped; with no registry rows left, both empty rows go too,
    // leaving N1.
    rows.Remove(c.selected);
    EXPECT_EQ(Values(rows), c.left) << c.what;
  }
  // N1,"",U1,"",C1 loses U1 and C1 in one call, leaving N1 alone because neither empty row is
  // needed any more.
  CriteriaRows rows = Make({Name("N1"), User("U1"), Computer("C1")});
  rows.Remove({2, 4});
  EXPECT_EQ(rows.name_count(), 1);
  EXPECT_EQ(rows.user_count(), 0);
  EXPECT_EQ(rows.computer_count(), 0);
  // With n = 1 and u = 0, C2 goes at n+u+2 = 3, and the two empty rows come back at 1 and 2.
  EXPECT_EQ(rows.Add(Computer("C2")), 3) << "the counts still place new rows";
}

TEST(CriteriaRows, AGroupHoldsAtMostFiftyCriteria) {
  CriteriaRows rows;
  for (int i = 0; i < CriteriaRows::kMaxPerGroup; ++i) ASSERT_TRUE(rows.Add(User(std::to_string(i))));
  EXPECT_FALSE(rows.Add(User("one too many")));
  EXPECT_TRUE(rows.Add(Computer("C1"))) << "another group still takes criteria";
  EXPECT_EQ(rows.user_count(), CriteriaRows::kMaxPerGroup);
  // A registry criterion with section kNone belongs to no group, so Add refuses it even though
  // neither registry group is full.
  EXPECT_FALSE(rows.Add(Registry(search_section::kNone, "no section")));
}

TEST(SearchRecords, EachRecordIsJoinedByTheLogicOfTheRowAboveInItsGroup) {
  SearchCriterion guid = Name("{31B2F340-016D-11D2-945F-00C04FB984F9}", search_logic::kOr);
  guid.searchFor = search_for::kGuid;
  SearchCriterion empty_texts = User("", search_logic::kOr);
  empty_texts.condition = search_condition::kLess;
  // The rows are N1, guid, N3, the empty row, U1, empty_texts, the second empty row, C1 and "5".
  const SearchRecords records = BuildSearchRecords(Make({
      Name("N1", search_logic::kAnd), guid, Name("N3", search_logic::kAnd),  // last name row: AND
      User("U1", search_logic::kOr), empty_texts,                            // last User row: OR
      Computer("C1", search_logic::kAnd), Computer("5", search_logic::kAnd),
  }));
  ASSERT_EQ(records.names.size(), 3u);
  EXPECT_TRUE(records.names[0].join_or) << "the first of a group is OR";
  // names[1] is guid, joined by the AND of N1 above it; names[2] is N3, joined by guid's OR.
  EXPECT_FALSE(records.names[1].join_or) << "N1's AND";
  EXPECT_TRUE(records.names[1].is_guid);
  EXPECT_TRUE(records.names[2].join_or) << "the GUID row's OR";
  EXPECT_FALSE(records.names[2].is_guid);
  ASSERT_EQ(records.user.size(), 2u);
  EXPECT_TRUE(records.user[1].join_or);
  // A registry row with empty Reg Key, Reg Name and Value becomes "*" in each of them.
  EXPECT_EQ(records.user[1].key, "*");
  EXPECT_EQ(records.user[1].name, "*");
  EXPECT_EQ(records.user[1].value, "*");
  ASSERT_EQ(records.computer.size(), 2u);
  EXPECT_TRUE(records.computer[0].join_or);
  EXPECT_FALSE(records.computer[1].join_or);
  // names_to_user_or follows the last name row, N3's AND; user_to_computer_or follows the last
  // User row, empty_texts' OR.
  EXPECT_FALSE(records.names_to_user_or);
  EXPECT_TRUE(records.user_to_computer_or);

  const SearchRecords computer_only = BuildSearchRecords(Make({Name("N1", search_logic::kAnd), Computer("C1")}));
  EXPECT_FALSE(computer_only.user_to_computer_or) << "without User rows the names' Logic joins the Computer rows";
  EXPECT_TRUE(BuildSearchRecords(Make({User("U1")})).names_to_user_or) << "OR without name rows";
}

}  // namespace
