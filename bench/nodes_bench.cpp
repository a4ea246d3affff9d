// The domain and OU nodes on an embedded domain with 1,000 OUs three levels deep (100 below the
// domain, 3 below each of those, 2 below each of the 300) and 2,000 GPOs, each linked to one of
// the domain and the OUs in turn (about two links per container): the domain node's
// construction (the GPO catalog), the expansion of the domain (2 links, 100 OUs) and of one OU
// (2 links, 3 OUs), and the opening of the Link Group Policy dialog (one entry per GPO). Each
// reports the directory requests it sends (directory_calls).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "nodes/add_policy_dlg.h"
#include "nodes/domain_fake_console.h"
#include "nodes/domain_node.h"
#include "nodes/ou_node.h"
#include "platform/ads/call_counter.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/store/create_domain.h"
#include "platform/ads/store/directory_store.h"
#include "platform/ui/automation.h"
#include "resources/resource.h"

namespace {

using namespace plat;
using nodes_testing::FakeConsole;

constexpr int kTopOus = 100;
constexpr int kMiddlePerTop = 3;
constexpr int kLeavesPerMiddle = 2;
constexpr int kGpos = 2000;
constexpr const char* kDomainDn = "DC=corp,DC=example";

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "nodes_bench: %s\n", what);
  std::exit(1);
}

std::string GpoRdn(int i) {
  char guid[64];
  std::snprintf(guid, sizeof guid, "{6B0C2A1E-0000-4000-8000-%012d}", i);
  return std::string("CN=") + guid;
}

// The domain, filled once per run in a state folder of its own.
void UseBenchDomain() {
  static bool ready = false;
  if (ready) return;
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "nimba-nodes-bench";
  std::filesystem::remove_all(home);
  setenv("NIMBA_HOME", home.c_str(), 1);
  std::string error;
  if (FAILED(ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error))) Die(error.c_str());
  std::shared_ptr<ads::store::DirectoryStore> store;
  if (FAILED(ads::store::DirectoryStore::Open(ads::EmbeddedDirectoryFile("corp.example"), &store))) Die("open");

  // Containers in creation order: the domain first, then each level of OUs.
  std::vector<std::string> containers{kDomainDn};
  std::vector<ads::Entry> ous;
  auto add_ou = [&](const std::string& parent, const std::string& name) {
    const std::string dn = "OU=" + name + "," + parent;
    ous.push_back({dn, {{"objectClass", {"organizationalUnit"}, {}}}});
    containers.push_back(dn);
    return dn;
  };
  for (int t = 0; t < kTopOus; ++t) {
    const std::string top = add_ou(kDomainDn, "Top " + std::to_string(t));
    for (int m = 0; m < kMiddlePerTop; ++m) {
      const std::string middle = add_ou(top, "Middle " + std::to_string(m));
      for (int l = 0; l < kLeavesPerMiddle; ++l) add_ou(middle, "Leaf " + std::to_string(l));
    }
  }

  // GPO i is linked to container i modulo their number.
  std::vector<ads::Entry> gpos;
  std::vector<std::string> links(containers.size());
  const std::string policies = std::string("CN=Policies,CN=System,") + kDomainDn;
  for (int i = 0; i < kGpos; ++i) {
    const std::string rdn = GpoRdn(i);
    gpos.push_back({rdn + "," + policies,
                    {{"objectClass", {"groupPolicyContainer"}, {}},
                     {"displayName", {"Policy " + std::to_string(i)}, {}},
                     {"gPCFileSysPath", {"\\\\corp.example\\sysvol\\corp.example\\Policies\\" + rdn.substr(3)}, {}},
                     {"versionNumber", {"0"}, {}}}});
    links[static_cast<std::size_t>(i) % containers.size()] += "[LDAP://" + rdn + "," + policies + ";0]";
  }
  for (std::size_t c = 1; c < containers.size(); ++c)
    if (!links[c].empty()) ous[c - 1].attributes.push_back({"gPLink", {links[c]}, {}});
  if (FAILED(store->AddMany(ous)) || FAILED(store->AddMany(gpos))) Die("cannot add the OUs and GPOs");
  ads::Modification domain_links;
  domain_links.attribute = {"gPLink", {links[0]}, {}};
  if (FAILED(store->Modify(kDomainDn, {domain_links}))) Die("cannot link the domain");
  ready = true;
}

void ReportCalls(benchmark::State& state, const ads::DirectoryCallCounts& start) {
  const ads::DirectoryCallCounts calls = ads::DirectoryCalls() - start;
  const double n = static_cast<double>(state.iterations());
  state.counters["directory_calls"] = static_cast<double>(calls.total()) / n;
  state.counters["binds"] = static_cast<double>(calls.binds) / n;
  state.counters["searches"] = static_cast<double>(calls.searches) / n;
}

void BM_DomainNodeConstruction(benchmark::State& state) {
  UseBenchDomain();
  const ads::DirectoryCallCounts start = ads::DirectoryCalls();
  for (auto _ : state) {
    CDomainNode domain(u"corp.example", u"DC1");
    if (domain.catalog().paths().size() != kGpos) state.SkipWithError("the catalog misses GPOs");
  }
  ReportCalls(state, start);
}

void BM_ExpandDomain(benchmark::State& state) {
  UseBenchDomain();
  CDomainNode domain(u"corp.example", u"DC1");
  std::size_t shown = 0;
  const ads::DirectoryCallCounts start = ads::DirectoryCalls();
  for (auto _ : state) {
    state.PauseTiming();
    auto console = com::MakeComObject<FakeConsole>();
    domain.InsertScopeItem(console.Get(), FakeConsole::kTop);
    state.ResumeTiming();
    domain.children().Expand(console.Get(), domain.scope_handle());
    shown = console->item_count() - 1;
  }
  ReportCalls(state, start);
  // The domain's own links and OUs, and "Domain Controllers".
  if (shown != kTopOus + 3) state.SkipWithError("unexpected children");
}

void BM_ExpandOu(benchmark::State& state) {
  UseBenchDomain();
  CDomainNode domain(u"corp.example", u"DC1");
  auto console = com::MakeComObject<FakeConsole>();
  domain.InsertScopeItem(console.Get(), FakeConsole::kTop);
  domain.children().Expand(console.Get(), domain.scope_handle());
  COUNode& ou = *domain.children().ous().back();  // "Top 99"
  const ads::DirectoryCallCounts start = ads::DirectoryCalls();
  for (auto _ : state) {
    ou.children().Rebuild(console.Get(), ou.scope_handle());
  }
  ReportCalls(state, start);
  if (ou.children().ous().size() != kMiddlePerTop || ou.children().links().empty())
    state.SkipWithError("unexpected children");
}

void BM_LinkDialogOpens(benchmark::State& state) {
  UseBenchDomain();
  CDomainNode domain(u"corp.example", u"DC1");
  ui::automation::Automation ui([&](const std::string& failure) { state.SkipWithError(failure.c_str()); });
  std::size_t listed = 0;
  ui.OnWindow(ui::automation::WindowMatch::Template(IDD_ADD_POLICY), [&](ui::automation::WindowDriver& w) {
    listed = w.Control(IDC_POLICY_LIST).Items().size();
    w.Click(ui::kIdCancel);
  });
  const ads::DirectoryCallCounts start = ads::DirectoryCalls();
  for (auto _ : state) {
    CAddPolicyDlg dialog(domain.catalog().paths());
    dialog.DoModal();
  }
  ReportCalls(state, start);
  if (listed != kGpos) state.SkipWithError("the list misses GPOs");
}

BENCHMARK(BM_DomainNodeConstruction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandDomain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandOu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkDialogOpens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
