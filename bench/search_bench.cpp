// GPO searches on an embedded domain of 2,000 GPOs, each with a registry.pol of 20 entries in
// both sections: a name search, a GUID search, and a registry search with one User and one
// Computer criterion (every GPO's two files read). Each reports its directory requests
// (directory_calls), the policy files it read and the GPOs it found.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ads/call_counter.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/store/create_domain.h"
#include "platform/ads/store/directory_store.h"
#include "platform/base/text.h"
#include "platform/grouppolicy/policy_file.h"
#include "search/criteria_rows.h"
#include "search/gpo_search.h"

namespace {

using namespace plat;

constexpr int kGpos = 2000;
// Records per registry.pol: e from 0 to 19.
constexpr int kEntriesPerFile = 20;
constexpr const char* kDomainDn = "DC=corp,DC=example";

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "search_bench: %s\n", what);
  std::exit(1);
}

// Pads i to 12 digits in the last group: Guid(1234) ends in "-000000001234}". This lets
// BM_GuidSearch rebuild any GPO's GUID.
std::string Guid(int i) {
  char guid[64];
  std::snprintf(guid, sizeof guid, "{5EA2C000-0000-4000-8000-%012d}", i);
  return guid;
}

// Four bytes, low byte first: Dword(1000) gives E8 03 00 00.
std::vector<std::uint8_t> Dword(std::uint32_t n) {
  return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
          static_cast<std::uint8_t>(n >> 24)};
}
// UTF-16 code units, each as low byte then high byte, with a terminating zero unit: "ab" gives 61
// 00 62 00 00 00.
std::vector<std::uint8_t> Text(const std::string& text) {
  std::vector<std::uint8_t> data;
  for (char16_t unit : Utf8ToUtf16(text) + u'\0') {
    data.push_back(static_cast<std::uint8_t>(unit));
    data.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return data;
}

// Twenty settings of a section: half numbers, half texts, under five keys. GPO i sets
// "Timeout" to i, so a condition on it picks a known share of the GPOs.
std::string PolicyFile(const std::string& area, int i) {
  // Even e gives a number record, odd e a text record. Keys come from e % 5, so Key0 holds e = 0,
  // 5, 10 and 15. Only e = 0 is named "Timeout", with value i; the other numbers are the same in
  // every GPO.
  std::vector<gp::PolicyRecord> records;
  for (int e = 0; e < kEntriesPerFile; ++e) {
    const std::u16string key = Utf8ToUtf16("Software\\Policies\\Bench\\" + area + "\\Key" + std::to_string(e % 5));
    if (e % 2 == 0)
      records.push_back({key, Utf8ToUtf16(e == 0 ? "Timeout" : "Number" + std::to_string(e)), 4, Dword(e == 0 ? i : e)});
    else
      records.push_back({key, Utf8ToUtf16("Text" + std::to_string(e)), 1, Text("value " + std::to_string(i * e))});
  }
  return gp::FormatPolicyFile(records);
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  // Creates the parent folders first, since the stream does not. The bytes are written in binary
  // mode, unchanged.
  std::ofstream(file, std::ios::binary) << bytes;
}

// The domain, filled once per run in a state folder of its own.
void UseBenchDomain() {
  // Set only after everything is added, so a failed setup never counts as ready (Die exits
  // anyway).
  static bool ready = false;
  if (ready) return;
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "nimba-search-bench";
  std::filesystem::remove_all(home);
  setenv("NIMBA_HOME", home.c_str(), 1);
  std::string error;
  if (FAILED(ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error))) Die(error.c_str());
  std::shared_ptr<ads::store::DirectoryStore> store;
  if (FAILED(ads::store::DirectoryStore::Open(ads::EmbeddedDirectoryFile("corp.example"), &store))) Die("open");
  const std::string policies = std::string("CN=Policies,CN=System,") + kDomainDn;
  std::vector<ads::Entry> gpos;
  for (int i = 0; i < kGpos; ++i) {
    const std::string guid = Guid(i);
    gpos.push_back({"CN=" + guid + "," + policies,
                    {{"objectClass", {"groupPolicyContainer"}, {}},
                     {"displayName", {"Policy " + std::to_string(i)}, {}},
                     {"gPCFileSysPath", {"\\\\corp.example\\sysvol\\corp.example\\Policies\\" + guid}, {}},
                     {"versionNumber", {"0"}, {}}}});
    // Placed under the state folder's sysvol tree, in a folder named by the same GUID as the GPO's
    // gPCFileSysPath.
    const std::filesystem::path folder = home / "sysvol" / "corp.example" / "Policies" / guid;
    Write(folder / "User" / "registry.pol", PolicyFile("User", i));
    Write(folder / "Machine" / "registry.pol", PolicyFile("Machine", i));
  }
  if (FAILED(store->AddMany(gpos))) Die("cannot add the GPOs");
  ready = true;
}

// A criterion that sets only the search type and the value.
SearchCriterion Named(int search_for, const std::string& value) {
  SearchCriterion c;
  c.searchFor = search_for;
  c.value = value;
  return c;
}
SearchCriterion Registry(int section, const std::string& key, const std::string& name, int condition,
                         const std::string& value, int logic) {
  // Starts as a registry criterion with the value, then adds the section, key, value name,
  // condition and logic.
  SearchCriterion c = Named(search_for::kRegistry, value);
  c.section = section;
  c.regKey = key;
  c.regName = name;
  c.condition = condition;
  c.logic = logic;
  return c;
}

// The criteria are turned into search records once, before the loop, so only RunGpoSearch is
// timed. found and files keep the last iteration's numbers.
void RunSearch(benchmark::State& state, const std::vector<SearchCriterion>& criteria, std::size_t expected) {
  UseBenchDomain();
  CriteriaRows rows;
  for (const SearchCriterion& c : criteria) rows.Add(c);
  const SearchRecords records = BuildSearchRecords(rows);
  std::size_t found = 0, files = 0;
  const ads::DirectoryCallCounts start = ads::DirectoryCalls();
  for (auto _ : state) {
    const GpoSearchOutcome outcome = RunGpoSearch("DC1", records);
    // Only the first problem's message is reported.
    if (!outcome.problems.empty()) state.SkipWithError(outcome.problems.front().Message().c_str());
    found = outcome.hits.size();
    files = outcome.scan.files_read;
  }
  const ads::DirectoryCallCounts calls = ads::DirectoryCalls() - start;
  const double n = static_cast<double>(state.iterations());
  state.counters["directory_calls"] = static_cast<double>(calls.total()) / n;
  state.counters["files_read"] = static_cast<double>(files);
  state.counters["found"] = static_cast<double>(found);
  // Checked after timing, so a wrong result is flagged without changing the measurement.
  if (found != expected) state.SkipWithError("unexpected number of GPOs found");
}

void BM_NameSearch(benchmark::State& state) {
  RunSearch(state, {Named(search_for::kName, "Policy 1*")}, 1111);  // 1, 10-19, 100-199, 1000-1999
}

// Matches only the GPO named by Guid(1234).
void BM_GuidSearch(benchmark::State& state) { RunSearch(state, {Named(search_for::kGuid, Guid(1234))}, 1); }

// GPOs 1,000 to 1,999 by their User setting OR'ed with GPOs 0 to 9 by their Computer setting.
void BM_RegistrySearch(benchmark::State& state) {
  // User Timeout >= 1000 matches GPOs 1,000 to 1,999 (1,000 GPOs). Computer Timeout < 10 matches
  // GPOs 0 to 9 (10 GPOs). The two sets don't overlap, so OR gives 1,010.
  RunSearch(state,
            {Registry(search_section::kUser, "*\\Bench\\User\\Key0", "Timeout", search_condition::kGreaterOrEqual,
                      "1000", search_logic::kOr),
             Registry(search_section::kComputer, "Key0", "Timeout", search_condition::kLess, "10", search_logic::kOr)},
            1010);
}

BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuidSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistrySearch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
