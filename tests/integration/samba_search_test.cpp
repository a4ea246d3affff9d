// The GPO search against the Samba controller: name searches answer what `samba-tool gpo
// listall` lists, and a registry search answers what Samba's own registry.pol reader finds in
// the GPOs' files (staged here with Samba's own writer, in both sections of the seeded GPOs).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/base/text.h"
#include "search/criteria_rows.h"
#include "search/gpo_search.h"
#include "tests/integration/samba_dc.h"

namespace nimba::integration {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// One GPO from the listing: guid is the value of a "GPO" line and name the value of the "display
// name" line after it, left empty if no such line follows.
struct ListedGpo {
  std::string guid;
  std::string name;
};

// Every GPO as `samba-tool gpo listall` lists it.
std::vector<ListedGpo> SambaListAll() {
  int status = -1;
  // Points samba-tool at the sam.ldb under the controller's private folder. A nonzero exit fails
  // the test, but whatever was printed is still parsed.
  const std::string out = RunTool({"/usr/bin/python3", "/usr/bin/samba-tool", "gpo", "listall", "-H",
                                   (SambaDcFolder() / "private" / "sam.ldb").string()},
                                  &status);
  EXPECT_EQ(status, 0) << out;
  std::vector<ListedGpo> gpos;
  std::istringstream lines(out);
  // Only lines of the form "field : value" count, split at the first " : ". The field's trailing
  // spaces are trimmed, so a field padded out to line up the colons still compares equal to "GPO"
  // or "display name".
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(" : ");
    if (colon == std::string::npos) continue;
    std::string field = line.substr(0, colon);
    // For a field of only spaces, find_last_not_of gives npos, npos + 1 wraps to 0, and the whole
    // field is erased.
    field.erase(field.find_last_not_of(' ') + 1);
    const std::string value = line.substr(colon + 3);
    // A "GPO" line opens a new entry and a "display name" line names the latest one. A name seen
    // before any "GPO" line is dropped.
    if (field == "GPO") gpos.push_back({value, ""});
    if (field == "display name" && !gpos.empty()) gpos.back().name = value;
  }
  return gpos;
}

// A file of a GPO's folder on the controller, found without regard to case as Samba's clients
// name "MACHINE" or "Machine", "Registry.pol" or "registry.pol".
std::optional<fs::path> FindNoCase(const fs::path& folder, const std::vector<std::string>& names) {
  // Walks down one level per name, comparing each entry's file name without regard to case; e.g.
  // {"User", "Registry.pol"} finds USER/registry.pol. When several entries match, the last one the
  // iteration yields wins.
  fs::path at = folder;
  for (const std::string& name : names) {
    std::optional<fs::path> next;
    std::error_code ec;
    // With an error code the iterator does not throw: a missing or unreadable folder yields no
    // entries, so the lookup ends in nullopt.
    for (const fs::directory_entry& entry : fs::directory_iterator(at, ec))
      if (plat::EqualsNoCase(entry.path().filename().string(), name)) next = entry.path();
    if (!next) return std::nullopt;
    at = *next;
  }
  return at;
}

// The guid is used as given, with no case folding.
fs::path GpoFolder(const std::string& guid) { return SambaSysvol() / kDomain / "Policies" / guid; }

// Writes the program to script.py in a fresh scratch folder and runs python3 on it, so args[0]
// arrives as sys.argv[1]. A nonzero exit fails the test, but the output is still returned.
std::string RunPython(const std::string& program, const std::vector<std::string>& args) {
  nimba::test::TempDir scratch;
  std::vector<std::string> argv = {"/usr/bin/python3", scratch.Write("script.py", program).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  int status = -1;
  const std::string out = RunTool(argv, &status);
  EXPECT_EQ(status, 0) << program;
  return out;
}

// Writes a registry.pol with Samba's packer: entries "key|name|dword" or "key|name|s:text".
void WriteWithSamba(const fs::path& file, const std::vector<std::string>& entries) {
  // Creates the section folder when the GPO has none yet.
  fs::create_directories(file.parent_path());
  // The file comes first, so the script reads it from sys.argv[1] and the entries from
  // sys.argv[2:].
  std::vector<std::string> args = {file.string()};
  args.insert(args.end(), entries.begin(), entries.end());
  // Each spec must split into exactly three parts at "|". Data starting with "s:" is stored as
  // text with type 1, and anything else is parsed as an integer with type 4; e.g.
  // "...\Desktop|Wallpaper|s:corp.bmp" stores corp.bmp with type 1.
  RunPython(R"(import sys
from samba.dcerpc import preg
from samba.ndr import ndr_pack
policy = preg.file()
entries = []
for spec in sys.argv[2:]:
    key, name, data = spec.split("|")
    e = preg.entry()
    e.keyname = key
    e.valuename = name
    if data.startswith("s:"):
        e.type = 1
        e.data = data[2:]
    else:
        e.type = 4
        e.data = int(data)
    entries.append(e)
policy.num_entries = len(entries)
policy.entries = entries
open(sys.argv[1], "wb").write(ndr_pack(policy))
)",
            args);
}

// The entries Samba's reader finds in a file: "key|name|type|data".
std::vector<std::string> ReadWithSamba(const fs::path& file) {
  std::vector<std::string> entries;
  // Prints the type as a decimal and the data with %s; e.g. the dword 600 staged below reads back
  // as "...\Desktop|ScreenSaverTimeout|4|600".
  std::istringstream lines(RunPython(R"(import sys
from samba.dcerpc import preg
from samba.ndr import ndr_unpack
policy = ndr_unpack(preg.file, open(sys.argv[1], "rb").read())
for e in policy.entries:
    print("%s|%s|%d|%s" % (e.keyname, e.valuename, e.type, e.data))
)",
                                     {file.string()}));
  for (std::string line; std::getline(lines, line);) entries.push_back(line);
  return entries;
}

// Takes a copy and sorts it, so comparisons ignore the order of the hits.
Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Display names of the hits in outcome order, with duplicates kept.
Names NamesOf(const GpoSearchOutcome& outcome) {
  Names names;
  for (const GpoSearchHit& hit : outcome.hits) names.push_back(hit.name);
  return names;
}

SearchRecords Records(const std::vector<SearchCriterion>& criteria) {
  CriteriaRows rows;
  // A criterion the rows refuse fails the test, yet the records are still built from the ones that
  // were accepted.
  for (const SearchCriterion& c : criteria) EXPECT_TRUE(rows.Add(c));
  return BuildSearchRecords(rows);
}

class SambaSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_SAMBA_DC();
    // home_ is built here, after the REQUIRE_SAMBA_DC check.
    home_.emplace();
  }
  // The staged files go; the seeded GPOs are left as the seed made them.
  void TearDown() override {
    // Only the files go. Folders that create_directories made for them stay.
    for (const fs::path& file : staged_) fs::remove(file);
  }
  void Stage(const std::string& guid, const std::string& section, const std::vector<std::string>& entries) {
    // A section that already has a Registry.pol, in any case, is refused. The seeded files are
    // therefore never overwritten, and TearDown never removes one.
    ASSERT_FALSE(FindNoCase(GpoFolder(guid), {section, "Registry.pol"})) << guid << " " << section;
    const fs::path file =
        FindNoCase(GpoFolder(guid), {section}).value_or(GpoFolder(guid) / section) / "Registry.pol";
    WriteWithSamba(file, entries);
    staged_.push_back(file);
  }
  GpoSearchOutcome Search(const std::vector<SearchCriterion>& criteria) {
    GpoSearchOutcome outcome = RunGpoSearch(kServer, Records(criteria));
    // Each problem the search reports becomes a failure, but the outcome is still returned so the
    // hits can be compared too.
    for (const plat::Status& problem : outcome.problems) ADD_FAILURE() << problem.Message();
    return outcome;
  }

  std::optional<SambaHome> home_;
  std::vector<fs::path> staged_;
};

TEST_F(SambaSearch, NameSearchesAnswerWhatSambaLists) {
  const std::vector<ListedGpo> listed = SambaListAll();
  ASSERT_GE(listed.size(), 4u) << "the two default GPOs and the two seeded ones";
  Names all, default_ones;
  for (const ListedGpo& gpo : listed) {
    all.push_back(gpo.name);
    // rfind from position 0 is a prefix test: names whose upper-cased form begins with "DEFAULT".
    if (plat::ToUpper(gpo.name).rfind("DEFAULT", 0) == 0) default_ones.push_back(gpo.name);
  }
  SearchCriterion every, defaults, by_guid;
  every.value = "*";
  defaults.value = "default*";
  by_guid.searchFor = search_for::kGuid;
  // The guid is lower-cased, so this passes only if the search matches guids without regard to
  // case.
  by_guid.value = plat::ToLower(SeededGpos()[1]);
  EXPECT_EQ(Sorted(NamesOf(Search({every}))), Sorted(all));
  EXPECT_EQ(Sorted(NamesOf(Search({defaults}))), Sorted(default_ones));
  EXPECT_EQ(NamesOf(Search({by_guid})), Names{"Engineering Tools"});
}

TEST_F(SambaSearch, RegistrySearchesAnswerWhatSambasReaderFinds) {
  const std::vector<std::string> seeded = SeededGpos();
  ASSERT_EQ(seeded.size(), 2u);
  // Only seeded[0] has a User timeout of at least 300 (600, against 120 in seeded[1]). Only
  // seeded[1] gets a Machine setting.
  Stage(seeded[0], "User", {"Software\\Policies\\Corp\\Desktop|ScreenSaverTimeout|600",
                            "Software\\Policies\\Corp\\Desktop|Wallpaper|s:corp.bmp"});
  Stage(seeded[1], "User", {"Software\\Policies\\Corp\\Desktop|ScreenSaverTimeout|120"});
  Stage(seeded[1], "Machine", {"Software\\Policies\\Corp\\Build|Parallel|8"});

  // What Samba's reader says: the GPOs with a User timeout of at least 300 under ...\Desktop,
  // and those with any Machine setting.
  Names long_timeout, any_machine;
  // The expectations come from Samba's reader over every listed GPO, so a Registry.pol already
  // present in any GPO counts as well.
  for (const ListedGpo& gpo : SambaListAll()) {
    if (const auto file = FindNoCase(GpoFolder(gpo.guid), {"User", "Registry.pol"}))
      for (const std::string& entry : ReadWithSamba(*file)) {
        std::vector<std::string> f;
        std::istringstream fields(entry);
        for (std::string part; std::getline(fields, part, '|');) f.push_back(part);
        // Matches the type-4 dword lines the writer produced; e.g.
        // "...\Desktop|ScreenSaverTimeout|4|600" passes since 600 >= 300.
        if (f.size() == 4 && f[0].ends_with("\\Desktop") && f[1] == "ScreenSaverTimeout" && f[2] == "4" &&
            std::stoi(f[3]) >= 300)
          long_timeout.push_back(gpo.name);
      }
    if (const auto file = FindNoCase(GpoFolder(gpo.guid), {"Machine", "Registry.pol"}))
      if (!ReadWithSamba(*file).empty()) any_machine.push_back(gpo.name);
  }
  ASSERT_EQ(long_timeout, Names{"Sales Desktop"});

  SearchCriterion timeout;
  timeout.searchFor = search_for::kRegistry;
  timeout.section = search_section::kUser;
  // "*\Desktop" is the search counterpart of the ends_with check above.
  timeout.regKey = "*\\Desktop";
  timeout.regName = "ScreenSaverTimeout";
  timeout.condition = search_condition::kGreaterOrEqual;
  timeout.value = "300";
  EXPECT_EQ(NamesOf(Search({timeout})), long_timeout);

  SearchCriterion machine = timeout;
  machine.section = search_section::kComputer;
  // The copy keeps searchFor and the condition. Section becomes computer, and key, name and value
  // become all "*", the counterpart of "any Machine entry".
  machine.regKey = machine.regName = machine.value = "*";
  const GpoSearchOutcome outcome = Search({machine});
  EXPECT_EQ(Sorted(NamesOf(outcome)), Sorted(any_machine));
  // The scan covered at least the four GPOs the name test requires.
  EXPECT_GE(outcome.scan.gpos, 4u);
}

}  // namespace
}  // namespace nimba::integration
