// How the sets of the criteria combine: within a group top to bottom by each record's join, then
// names, User, Computer, each group's last Logic joining it to the next group that has criteria.
#include "search/result_joins.h"

#include <gtest/gtest.h>

namespace {

std::string Gpo(char id) { return std::string("LDAP://DC1/CN={00000000-0000-0000-0000-00000000000") + id + "},CN=Policies"; }

GpoPathSet Set(const std::string& ids) {
  GpoPathSet set;
  for (char id : ids) set.Append(Gpo(id));
  return set;
}

std::string Ids(const GpoPathSet& set) {
  std::string ids;
  for (const std::string& path : set.paths()) ids += path[path.find('{') + 36];
  return ids;
}

RegistryCriterion Matching(const std::string& ids, bool join_or) {
  RegistryCriterion record;
  record.matches = Set(ids);
  record.join_or = join_or;
  return record;
}

TEST(ResultJoins, AGroupCombinesTopToBottomWithoutPrecedence) {
  const GpoPathSet n1 = Set("12"), n2 = Set("23"), n3 = Set("4");
  EXPECT_EQ(Ids(CombineGroup({{&n1, true}, {&n2, true}})), "123") << "N1 OR N2";
  EXPECT_EQ(Ids(CombineGroup({{&n1, true}, {&n2, false}})), "2") << "N1 AND N2";
  // (N1 AND N2) OR N3, not N1 AND (N2 OR N3).
  EXPECT_EQ(Ids(CombineGroup({{&n1, true}, {&n2, false}, {&n3, true}})), "24");
  // (N1 OR N3) AND N2: the intersection keeps N2's order.
  EXPECT_EQ(Ids(CombineGroup({{&n3, true}, {&n1, true}, {&n2, false}})), "2");
  EXPECT_EQ(Ids(CombineRegistryGroup({Matching("31", true), Matching("1", true)})), "31");
}

TEST(ResultJoins, GroupsJoinInTheirFixedOrderByTheLogicBeforeThem) {
  struct Case {
    const char* what;
    std::size_t names, user, computer;  // records in each group
    bool names_to_user_or, user_to_computer_or;
    const char* result;
  } cases[] = {
      // N = {1,2}, U = {2,3}, C = {3,4}
      {"N1 (AND) then U1: N1 AND U1", 1, 1, 0, false, false, "2"},
      {"N1 (OR) then U1: N1 OR U1", 1, 1, 0, true, true, "123"},
      {"names OR User, then AND Computer", 1, 1, 1, true, false, "3"},
      {"names AND User, then OR Computer", 1, 1, 1, false, true, "234"},
      {"names then Computer without User: the names' Logic", 1, 0, 1, false, false, ""},
      {"User alone", 0, 1, 0, true, true, "23"},
      {"Computer alone", 0, 0, 1, true, true, "34"},
  };
  const GpoPathSet names = Set("12"), user = Set("23"), computer = Set("34");
  for (const Case& c : cases) {
    SearchRecords records;
    records.names.resize(c.names);
    records.user.resize(c.user);
    records.computer.resize(c.computer);
    records.names_to_user_or = c.names_to_user_or;
    records.user_to_computer_or = c.user_to_computer_or;
    EXPECT_EQ(Ids(CombineGroups(records, names, user, computer)), c.result) << c.what;
  }
}

TEST(ResultJoins, TheResultListsEachGpoOnceWhereItFirstCame) {
  SearchRecords records;
  records.names.resize(1);
  records.user.resize(1);
  GpoPathSet names = Set("2");
  names.Append(Gpo('2'));
  EXPECT_EQ(Ids(CombineGroups(records, names, Set("3223"), {})), "23");
}

}  // namespace
