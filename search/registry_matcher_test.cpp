// Registry criteria against policy file entries: the number conversion of the value, the
// conditions on REG_DWORD data, string data as a pattern, and the types that never match.
#include "search/registry_matcher.h"

#include <gtest/gtest.h>

#include <limits>

#include "search/criterion_value.h"

namespace {

// Match only stores this path, so its form plays no part in whether an entry matches.
const std::string kGpo = "LDAP://DC1/CN={8D2F6B90-1C3A-4E75-A0B4-6F9E2C1D7A35},CN=Policies,CN=System,DC=corp,DC=example";

// Every entry has the same key and value name, so only the type, number and text vary between
// cases. The key ends in "\\Desktop", which the helper's "*\\Desktop" pattern matches.
PolicyEntry Entry(std::uint32_t type, std::int32_t number = 0, std::string text = "") {
  PolicyEntry entry;
  entry.key = "Software\\Policies\\Corp Example\\Desktop";
  entry.valueName = "ScreenSaverTimeout";
  entry.type = type;
  entry.number = number;
  entry.text = std::move(text);
  return entry;
}

// Whether one criterion on the entry's key and name with this condition and value matches.
bool Matches(int condition, const std::string& value, const PolicyEntry& entry) {
  // A fresh one-element vector per call means matches starts empty. A non-empty result therefore
  // means this single criterion matched this single entry.
  std::vector<RegistryCriterion> criteria(1);
  criteria[0].key = "*\\Desktop";
  criteria[0].name = "ScreenSaverTimeout";
  criteria[0].value = value;
  criteria[0].condition = condition;
  // A temporary matcher is enough because it only appends into criteria, which outlives it.
  RegistryMatcher(criteria).Match(entry, kGpo);
  return !criteria[0].matches.empty();
}

// The cases pin down how the text is read. Leading blanks and a sign are skipped, and digits stop
// at the first non-digit, so "0x1F" reads as 0. Values out of range clamp to the int32 limits.
// Only these cases decide which texts count as numeric: " 0" and "-0" do not, but "\t12" does.
TEST(CriterionValue, ReadsANumberAsTheCLibraryDoes) {
  struct Case {
    const char* text;
    std::int32_t value;
    bool numeric;
  } cases[] = {
      {"10", 10, true},         {"  +42xyz", 42, true}, {"-7", -7, true},  {"0", 0, true},
      {"007", 7, true},         {"0x1F", 0, true},      {"abc", 0, false}, {"", 0, false},
      {" 0", 0, false},         {"-0", 0, false},       {"\t12", 12, true},
      {"99999999999", std::numeric_limits<std::int32_t>::max(), true},
      {"-99999999999", std::numeric_limits<std::int32_t>::min(), true},
  };
  // Both functions are checked on the same text, so the number and the numeric flag are pinned
  // together for each case.
  for (const Case& c : cases) {
    EXPECT_EQ(DecimalValue(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(IsNumericValue(c.text), c.numeric) << '"' << c.text << '"';
  }
}

TEST(RegistryMatcher, ADwordSatisfiesTheConditionOrNot) {
  using namespace search_condition;
  struct Case {
    int condition;
    const char* value;
    std::int32_t data;
    bool matches;
  } cases[] = {
      {kGreater, "10", 11, true},       {kGreater, "10", 10, false},    {kEqual, "600", 600, true},
      {kEqual, "600", 601, false},      {kLess, "600", 599, true},      {kLess, "600", 600, false},
      {kLessOrEqual, "600", 600, true}, {kGreaterOrEqual, "600", 600, true},
      {kGreaterOrEqual, "600", 599, false},
      {kLess, "0", -1, true},           // signed: 0xFFFFFFFF is -1
      {kEqual, "abc", 0, false},        // not a number: never, not even 0
      {kEqual, "-0", 0, false},
      {kEqual, "0", 0, true},
      {kGreater, "*", -5, true},        // "*" takes any data of any type
  };
  // Each case builds a DWORD entry with its data and checks the single criterion's verdict. For
  // example, kLess with "0" matches data -1 because the comparison is signed.
  for (const Case& c : cases)
    EXPECT_EQ(Matches(c.condition, c.value, Entry(kRegDword, c.data)), c.matches)
        << "condition " << c.condition << " value " << c.value << " data " << c.data;
}

TEST(RegistryMatcher, StringDataMatchesTheValueAsAPatternWhateverTheCondition) {
  // The condition is ignored for string data. With kGreater, "4357" still matches because the text
  // ends with "4357". "helpdesk*" matches because "HELPDESK" occurs in the upper-cased text.
  const PolicyEntry contact = Entry(kRegSz, 0, "IT Helpdesk, extension 4357");
  EXPECT_TRUE(Matches(search_condition::kGreater, "4357", contact));
  EXPECT_TRUE(Matches(search_condition::kLess, "helpdesk*", contact));
  EXPECT_FALSE(Matches(search_condition::kEqual, "Helpdesk", contact)) << "the last part must end the text";
  EXPECT_FALSE(Matches(search_condition::kEqual, "4357", Entry(kRegSz, 0, ""))) << "empty data";
}

TEST(RegistryMatcher, OtherTypesMatchOnlyAStar) {
  // Types 2, 3 and 7 are neither REG_SZ nor REG_DWORD, so their number 600 and text "600" are
  // never compared. Only "*" matches them.
  constexpr std::uint32_t kExpandSz = 2, kBinary = 3, kMultiSz = 7;
  for (std::uint32_t type : {kExpandSz, kBinary, kMultiSz}) {
    const PolicyEntry entry = Entry(type, 600, "600");
    EXPECT_FALSE(Matches(search_condition::kEqual, "600", entry)) << type;
    EXPECT_TRUE(Matches(search_condition::kEqual, "*", entry)) << type;
  }
}

TEST(RegistryMatcher, KeyAndNameMustMatchAndEachCriterionCollectsItsOwnGpos) {
  std::vector<RegistryCriterion> criteria(3);
  // This key pattern fails because its last part must end the key, and the key ends in
  // "\\Desktop".
  criteria[0] = {"Policies\\Corp Example", "*", "*", 0, true, {}};  // not the end of the key
  criteria[1] = {"*Corp Example\\Desktop", "Screen*", "*", 0, true, {}};
  // Both 600 and 900 satisfy "> 500", so this criterion meets both entries.
  criteria[2] = {"*", "*", "500", search_condition::kGreater, true, {}};
  RegistryMatcher matcher(criteria);
  matcher.Match(Entry(kRegDword, 600), kGpo);
  // The second matching entry comes straight after the first for the same GPO, so each criterion
  // that matched holds the path once.
  matcher.Match(Entry(kRegDword, 900), kGpo);  // the same GPO again
  EXPECT_TRUE(criteria[0].matches.empty());
  EXPECT_EQ(criteria[1].matches.paths(), std::vector<std::string>{kGpo});
  EXPECT_EQ(criteria[2].matches.paths(), std::vector<std::string>{kGpo});
}

}  // namespace
