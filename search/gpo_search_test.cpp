// Whole searches on the demo domain corp.example: name and GUID criteria as the directory
// matches them (typed text never changes the filter), registry criteria on the GPOs' real
// registry.pol files, the joins between the groups, the number of directory requests, and
// what the search tells when something cannot be read.
#include "search/gpo_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "directory/ads_access.h"
#include "directory/gpo_catalog.h"
#include "platform/ads/call_counter.h"
#include "platform/base/text.h"
#include "search/criteria_rows.h"
#include "tests/support/temp_dir.h"
#include "tools/demo-domain/demo_domain.h"
#include "tools/demo-domain/demo_names.h"

namespace {

using namespace nimba::demo;
using Names = std::vector<std::string>;

// Same defaults as a bare SearchCriterion: GPO Name, condition kEqual, no section.
SearchCriterion Name(const std::string& value, int logic = search_logic::kAnd) {
  SearchCriterion c;
  c.value = value;
  c.logic = logic;
  return c;
}
SearchCriterion Guid(const std::string& value) {
  SearchCriterion c = Name(value);
  c.searchFor = search_for::kGuid;
  return c;
}
// The condition is passed as a plain int, so callers below write 0 for kEqual.
SearchCriterion Registry(int section, const std::string& key, const std::string& name, int condition,
                         const std::string& value, int logic = search_logic::kAnd) {
  SearchCriterion c = Name(value, logic);
  c.searchFor = search_for::kRegistry;
  c.section = section;
  c.regKey = key;
  c.regName = name;
  c.condition = condition;
  return c;
}

// Goes through CriteriaRows, so the records come from the same row layout as the dialog's; a
// refused Add, for a full group or a missing section, fails the test.
SearchRecords Records(const std::vector<SearchCriterion>& criteria) {
  CriteriaRows rows;
  for (const SearchCriterion& c : criteria) EXPECT_TRUE(rows.Add(c));
  return BuildSearchRecords(rows);
}

Names NamesOf(const GpoSearchOutcome& outcome) {
  Names names;
  for (const GpoSearchHit& hit : outcome.hits) names.push_back(hit.name);
  return names;
}

// One message per line, for the failure text of an expectation.
std::string Problems(const GpoSearchOutcome& outcome) {
  std::string text;
  for (const plat::Status& problem : outcome.problems) text += problem.Message() + "\n";
  return text;
}

class DemoDomainSearch : public ::testing::Test {
 protected:
  // Runs once for the suite: the demo domain is built under the scoped home, then each GPO the
  // catalog lists is bound to record its displayName in catalog order.
  static void SetUpTestSuite() {
    home_ = std::make_unique<nimba::test::ScopedNimbaHome>();
    std::string error;
    ASSERT_EQ(CreateDemoDomain(&error), S_OK) << error;
    CGpoCatalog catalog;
    ASSERT_TRUE(catalog.Load(kController));
    for (const std::string& path : catalog.paths()) {
      AdsObject gpo;
      std::string name;
      ASSERT_EQ(AdsBind(path, &gpo), S_OK);
      ASSERT_EQ(AdsGetString(gpo, "displayName", &name), S_OK);
      container_order_.push_back(name);
    }
  }
  // Resets home_ after the suite's last test, the counterpart of its creation above.
  static void TearDownTestSuite() { home_.reset(); }

  // The names in the order of the Policies container, as the registry scan meets the GPOs.
  static Names InContainerOrder(Names names) {
    auto position = [](const std::string& name) {
      // A name absent from container_order_ gets its size as its position, so it sorts after every
      // known name.
      return std::find(container_order_.begin(), container_order_.end(), name) - container_order_.begin();
    };
    std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return position(a) < position(b); });
    return names;
  }

  static GpoSearchOutcome Search(const std::vector<SearchCriterion>& criteria) {
    GpoSearchOutcome outcome = RunGpoSearch(kController, Records(criteria));
    // Every search through this helper expects no problems; the tests that expect some call
    // RunGpoSearch themselves.
    EXPECT_TRUE(outcome.problems.empty()) << Problems(outcome);
    return outcome;
  }

  static inline std::unique_ptr<nimba::test::ScopedNimbaHome> home_;
  static inline Names container_order_;
};

TEST_F(DemoDomainSearch, NameAndGuidCriteriaMatchAsTheDirectoryDoes) {
  struct Case {
    SearchCriterion criterion;
    Names found;
  } cases[] = {
      {Name("Default*"), InContainerOrder({kDefaultDomainPolicy.display_name, kDefaultControllersPolicy.display_name})},
      {Name("default domain policy"), {kDefaultDomainPolicy.display_name}},
      {Guid(plat::ToLower(kKioskPilot.id.ToString())), {kKioskPilot.display_name}},
      // Typed text is matched as it stands: parentheses, backslashes, no filter of its own.
      {Name("Kiosk Lockdown (Pilot)"), {kKioskPilot.display_name}},
      {Name("*(Pilot)"), {kKioskPilot.display_name}},
      {Name("*)(objectClass=*"), {}},
      {Name("Corp\\*"), {}},
  };
  for (const Case& c : cases) {
    const GpoSearchOutcome outcome = Search({c.criterion});
    Names found = NamesOf(outcome);
    // Results of more than one GPO are sorted before comparing, so the case does not depend on the
    // order the names stage returns them in.
    if (c.found.size() > 1) found = InContainerOrder(found);
    EXPECT_EQ(found, c.found) << c.criterion.value;
  }
  // An empty Value finds every GPO the catalog listed in SetUpTestSuite.
  EXPECT_EQ(NamesOf(Search({Name("")})).size(), container_order_.size()) << "an empty value is \"*\"";

  // What the directory still refuses is told, and the other criteria go on.
  const GpoSearchOutcome refused =
      RunGpoSearch(kController, Records({Name("Default**Policy", search_logic::kOr), Name("Kiosk*")}));
  // "Default**Policy" is refused and gives one problem; the OR of its row joins its empty answer
  // to that of Kiosk*, so the Kiosk GPO alone is found.
  ASSERT_EQ(refused.problems.size(), 1u);
  EXPECT_EQ(refused.problems[0].Message(), "Error, Filter string contains Illegal character");
  EXPECT_EQ(NamesOf(refused), Names{kKioskPilot.display_name});
}

TEST_F(DemoDomainSearch, RegistryCriteriaMatchTheEntriesOfTheirSection) {
  using namespace search_section;
  using namespace search_condition;
  struct Case {
    SearchCriterion criterion;
    Names found;
  } cases[] = {
      {Registry(kUser, "*\\Desktop", "ScreenSaverTimeout", kGreater, "300"), {kHeadquartersUsers.display_name}},
      {Registry(kUser, "*\\Desktop", "ScreenSaverTimeout", kGreater, "600"), {}},
      {Registry(kUser, "*\\Desktop", "ScreenSaverTimeout", kGreaterOrEqual, "600"), {kHeadquartersUsers.display_name}},
      {Registry(kUser, "*", "*", kEqual, "*"),
       InContainerOrder({kHeadquartersUsers.display_name, kBranchOffices.display_name, kKioskPilot.display_name})},
      {Registry(kUser, "Desktop", "SupportContact", kLess, "*helpdesk*"), {kHeadquartersUsers.display_name}},
      {Registry(kComputer, "Policies\\Corp Example\\Security", "ScreenLockTimeout", kEqual, "900"),
       {kSecurityBaseline.display_name}},
      {Registry(kComputer, "Policies\\Vovezedor\\Windows", "*", kEqual, "*"), {}},
      {Registry(kComputer, "*Policies\\Vovezedor\\Windows*", "*", kEqual, "*"),
       InContainerOrder({kSecurityBaseline.display_name, kBranchOffices.display_name})},
      {Registry(kComputer, "*", "ScreenSaverTimeout", kEqual, "*"), {}},  // a User setting
  };
  // Each case searches alone. The three ScreenSaverTimeout cases place the value of
  // kHeadquartersUsers above 300, not above 600, and at least 600. "*helpdesk*" is no number, so
  // its row shows "==" and the record read back holds kEqual instead of kLess. The unstarred
  // Policies key finds nothing where the starred one finds two, and a User setting is not met in
  // the Computer section.
  for (const Case& c : cases)
    EXPECT_EQ(NamesOf(Search({c.criterion})), c.found) << c.criterion.regKey << " " << c.criterion.regName << " "
                                                        << c.criterion.value;
}

TEST_F(DemoDomainSearch, GroupsJoinNamesThenUserThenComputer) {
  using namespace search_section;
  // Condition 0 is kEqual, and with Value "*" both take any SupportContact entry; the two differ
  // only in the logic that joins them to the next group.
  const SearchCriterion contact_and = Registry(kUser, "*", "SupportContact", 0, "*", search_logic::kAnd);
  const SearchCriterion contact_or = Registry(kUser, "*", "SupportContact", 0, "*", search_logic::kOr);
  const SearchCriterion netcache = Registry(kComputer, "*\\NetCache", "Enabled", 0, "1");
  // Branch Office Policy sets a support contact; so does Headquarters User Environment.
  EXPECT_EQ(NamesOf(Search({Name("Branch*", search_logic::kAnd), contact_and})), Names{kBranchOffices.display_name});
  // With AND, {kBranchOffices} met {kBranchOffices, kHeadquartersUsers} and kept one; with OR the
  // same two sets give both.
  EXPECT_EQ(NamesOf(Search({Name("Branch*", search_logic::kOr), contact_and})),
            (Names{kBranchOffices.display_name, kHeadquartersUsers.display_name}))
      << "the names first, then the User GPOs they lack";
  // There are no name rows, so the AND of the User rows meets the NetCache Computer row, and only
  // kBranchOffices is in both.
  EXPECT_EQ(NamesOf(Search({contact_and, netcache})), Names{kBranchOffices.display_name});
  // With OR, the kBranchOffices of the Computer row is already held, so the result is the two GPOs
  // of the User group in scan order.
  EXPECT_EQ(NamesOf(Search({contact_or, netcache})),
            InContainerOrder({kHeadquartersUsers.display_name, kBranchOffices.display_name}));
}

TEST_F(DemoDomainSearch, TheDirectoryIsAskedAFixedNumberOfTimes) {
  const plat::ads::DirectoryCallCounts before = plat::ads::DirectoryCalls();
  // Both sections in one search still cost one bind, one read and one directory search, so the
  // scan does not repeat per section.
  Search({Registry(search_section::kUser, "*", "*", 0, "*"), Registry(search_section::kComputer, "*", "*", 0, "*")});
  const plat::ads::DirectoryCallCounts registry = plat::ads::DirectoryCalls() - before;
  EXPECT_EQ(registry.binds, 1u);
  EXPECT_EQ(registry.reads, 1u);  // the Policies container
  EXPECT_EQ(registry.searches, 1u);

  const plat::ads::DirectoryCallCounts between = plat::ads::DirectoryCalls();
  Search({Name("Default*"), Name("Corp*"), Guid(kKioskPilot.id.ToString())});
  const plat::ads::DirectoryCallCounts names = plat::ads::DirectoryCalls() - between;
  // The three name criteria share one bind, and each runs its own directory search.
  EXPECT_EQ(names.binds, 1u);
  EXPECT_EQ(names.searches, 3u);  // one per name criterion
  EXPECT_EQ(names.reads, 0u);
}

TEST_F(DemoDomainSearch, AStoppedSearchAnswersNothing) {
  std::stop_source stop;
  // The stop is requested before the search begins, so the outcome is marked stopped and holds no
  // hits.
  stop.request_stop();
  const GpoSearchOutcome outcome =
      RunGpoSearch(kController, Records({Name("*"), Registry(search_section::kUser, "*", "*", 0, "*")}), stop.get_token());
  EXPECT_TRUE(outcome.stopped);
  EXPECT_TRUE(outcome.hits.empty());
}

// Searches that meet trouble: each on a demo domain of its own, changed for the test.
class TroubledSearch : public ::testing::Test {
 protected:
  // Builds a fresh demo domain for every test under the home_ member each fixture owns, so the
  // changes below stay within one test.
  void SetUp() override {
    std::string error;
    ASSERT_EQ(CreateDemoDomain(&error), S_OK) << error;
  }
  // The GPO's folder in the scoped home's sysvol tree, named by its GUID under the demo domain.
  std::filesystem::path Folder(const DemoGpoName& gpo) const {
    return home_.path() / "sysvol" / kDomain / "Policies" / gpo.id.ToString();
  }
  nimba::test::ScopedNimbaHome home_;
};

TEST_F(TroubledSearch, AControllerThatCannotBeReachedIsTold) {
  const GpoSearchOutcome outcome =
      RunGpoSearch("DC9", Records({Name("*"), Registry(search_section::kUser, "*", "*", 0, "*")}));
  EXPECT_TRUE(outcome.hits.empty());
  ASSERT_EQ(outcome.problems.size(), 2u) << "the names stage and the registry scan each";
  for (const plat::Status& problem : outcome.problems) {
    EXPECT_FALSE(problem.ok());
    // Each failed stage is told as eight hex digits followed by the same text.
    EXPECT_THAT(problem.Message(), ::testing::MatchesRegex("[0-9a-f]{8}: Unable to retrieve Object Interface\\."));
  }
}

TEST_F(TroubledSearch, FilesThatCannotBeReadAreToldAndTheRestIsSearched) {
  // Kiosk Lockdown's User file cannot be read; Headquarters' folder names this machine's files.
  std::filesystem::path kiosk_file = Folder(kKioskPilot) / "User" / "registry.pol";
  // Removing the file and creating a folder of the same name leaves a path that exists but cannot
  // be read as a file.
  ASSERT_TRUE(std::filesystem::remove(kiosk_file));
  std::filesystem::create_directory(kiosk_file);
  AdsObject headquarters;
  ASSERT_EQ(AdsBind("LDAP://DC1/CN=" + kHeadquartersUsers.id.ToString() + ",CN=Policies,CN=System," + kDomainDn,
                    &headquarters),
            S_OK);
  ASSERT_EQ(AdsPutString(headquarters, "gPCFileSysPath", Folder(kHeadquartersUsers).string()), S_OK);

  const GpoSearchOutcome outcome = RunGpoSearch(kController, Records({Registry(search_section::kUser, "*", "*", 0, "*")}));
  // Of the GPOs with User files only kBranchOffices is read; both unreadable files are told in a
  // single problem and the search goes on.
  EXPECT_EQ(NamesOf(outcome), Names{kBranchOffices.display_name});
  ASSERT_EQ(outcome.problems.size(), 1u) << Problems(outcome);
  EXPECT_THAT(outcome.problems[0].Message(),
              ::testing::StartsWith("2 registry policy files could not be read, so the results may leave GPOs out."));
  EXPECT_EQ(outcome.scan.files_read, 1u) << "Branch Office Policy's; the GPOs without one are no failure";
}

TEST_F(TroubledSearch, AFileThatIsNoPolicyFileOrIsCutShortGivesWhatItHolds) {
  const std::filesystem::path kiosk_file = Folder(kKioskPilot) / "User" / "registry.pol";
  std::string bytes;
  {
    std::ifstream in(kiosk_file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The file must be long enough that dropping three bytes still leaves whole entries before the
  // cut.
  ASSERT_GT(bytes.size(), 100u);
  // Rewrites the Kiosk file without its last three bytes.
  std::ofstream(kiosk_file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 3);
  // The file of kBranchOffices is overwritten with plain text, so it holds no policy entries.
  std::ofstream(Folder(kBranchOffices) / "User" / "registry.pol", std::ios::binary | std::ios::trunc)
      << "not a policy file";
  const GpoSearchOutcome outcome = RunGpoSearch(kController, Records({Registry(search_section::kUser, "*", "NoRun", 0, "1")}));
  // Neither the cut file nor the text file is told as a problem.
  EXPECT_TRUE(outcome.problems.empty()) << Problems(outcome);
  EXPECT_EQ(NamesOf(outcome), Names{kKioskPilot.display_name}) << "the entries before the cut still count";
}

}  // namespace
