// The LDAP backend against the Samba test controller (tests/integration/run bench): LDAP
// requests and time for binding and reading one GPO (on a new connection and on the shared
// one), listing the GPOs of a domain with 2,000 GPOs, and expanding a container with 1,000
// children. The first run adds the GPOs and children; the controller is a throwaway one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ads/bind.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/ldap/ldap_backend.h"
#include "platform/ads/ldap/ldap_status.h"
#include "platform/base/guid.h"
#include "platform/base/text.h"
#include "tests/integration/samba_dc.h"

namespace {

namespace ads = plat::ads;
namespace it = nimba::integration;

// GPOs that Prepare tops the policies container up to.
constexpr int kGpos = 2000;
constexpr int kChildren = 1000;
const std::string kPolicies = std::string("CN=Policies,CN=System,") + it::kDomainDn;
// The OU whose kChildren containers the expansion benchmark enumerates.
const std::string kWide = std::string("OU=Bench Wide,") + it::kDomainDn;

// Appends the LDAP layer's last error message to the step that failed.
[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "ldap_bench: %s: %s\n", what.c_str(),
               ads::ldap::LastErrorMessage().c_str());
  std::exit(1);
}

// Null when the backend is not the LDAP one; Shared dies in that case.
ads::ldap::LdapBackend* Ldap(const std::shared_ptr<ads::Backend>& backend) {
  return dynamic_cast<ads::ldap::LdapBackend*>(backend.get());
}

std::shared_ptr<ads::Backend> Shared() {
  std::shared_ptr<ads::Backend> backend;
  if (FAILED(ads::OpenBackend(it::kServer, &backend)) || !Ldap(backend)) Die("no LDAP backend");
  return backend;
}

// Counts the direct children of one class. Attributes "1.1" asks for no attributes, so only DNs
// come back. It reads pages of up to 1,000 until a page comes back empty or fails. It returns 0 if
// the search itself fails, so Prepare then adds the full number.
std::size_t CountChildren(ads::Backend& backend, const std::string& base,
                          const std::string& object_class) {
  ads::SearchRequest request;
  request.base = base;
  request.scope = ads::Scope::kOneLevel;
  request.filter.kind = ads::Filter::Kind::kEquality;
  request.filter.attribute = "objectClass";
  request.filter.value = object_class;
  request.attributes = {"1.1"};
  std::unique_ptr<ads::SearchCursor> cursor;
  if (FAILED(backend.Search(request, &cursor))) return 0;
  std::size_t count = 0;
  std::vector<ads::Entry> page;
  while (SUCCEEDED(cursor->NextPage(1000, &page)) && !page.empty()) count += page.size();
  return count;
}

// The controller configured once (simple bind under StartTLS) and filled once.
void Prepare() {
  // Every benchmark calls Prepare; the flag makes the setup run once per process.
  static bool done = false;
  if (done) return;
  done = true;
  if (it::SambaDcFolder().empty()) Die("NIMBA_SAMBA_DC is not set (run tests/integration/run bench)");
  // Static, so the state folder it sets up lasts for the whole run.
  static nimba::test::ScopedNimbaHome home;
  it::ConfigureController(it::Access::kSimpleStartTls);
  auto backend = Shared();
  // Starts at the current count, so a later run only adds what is missing. With 500 already there,
  // it adds 1,502 to reach kGpos + 2.
  for (std::size_t n = CountChildren(*backend, kPolicies, "groupPolicyContainer");
       n < kGpos + 2; ++n) {
    // A fresh random GUID per GPO, so added GPOs never collide with existing ones.
    const std::string guid = plat::Guid::New().ToString();
    const ads::Entry gpo{
        "CN=" + guid + "," + kPolicies,
        {{"objectClass", {"groupPolicyContainer"}, {}},
         {"displayName", {"Bench GPO " + std::to_string(n)}, {}},
         {"gPCFileSysPath",
          {"\\\\corp.example\\SysVol\\corp.example\\Policies\\" + guid}, {}},
         {"versionNumber", {"0"}, {}},
         {"flags", {"0"}, {}}}};
    if (FAILED(backend->Add(gpo))) Die("adding a GPO");
  }
  ads::Entry wide{kWide, {{"objectClass", {"organizationalUnit"}, {}}}};
  // The result is ignored on purpose: the children loop below needs the OU either way.
  backend->Add(wide);  // there already on a second run
  // Tops up the OU's containers the same way the GPO loop does.
  for (std::size_t n = CountChildren(*backend, kWide, "container"); n < kChildren; ++n) {
    const ads::Entry child{"CN=Item " + std::to_string(n) + "," + kWide,
                           {{"objectClass", {"container"}, {}}}};
    if (FAILED(backend->Add(child))) Die("adding a child");
  }
}

// Returns the DN of the first entry one level under the policies container. It uses a size limit
// of 1 and dies if none comes back.
std::string SomeGpoDn() {
  auto backend = Shared();
  ads::SearchRequest request;
  request.base = kPolicies;
  request.scope = ads::Scope::kOneLevel;
  request.filter.attribute = "objectClass";
  request.attributes = {"1.1"};
  request.size_limit = 1;
  std::unique_ptr<ads::SearchCursor> cursor;
  std::vector<ads::Entry> page;
  if (FAILED(backend->Search(request, &cursor)) || FAILED(cursor->NextPage(1, &page)) ||
      page.empty())
    Die("finding a GPO");
  return page.front().dn;
}

void BM_BindAndReadGpoOnANewConnection(benchmark::State& state) {
  Prepare();
  const std::string dn = SomeGpoDn();
  const ads::ControllerConfig controller =
      *ads::DirectoryConfig::Load().FindController(it::kServer);
  ads::ldap::LdapSettings settings;
  std::string error;
  if (FAILED(ads::ldap::SettingsFor(controller, &settings, &error))) Die(error);
  std::uint64_t requests = 0;
  for (auto _ : state) {
    // Connect, StartTLS, bind, then one read.
    ads::ldap::LdapBackend backend(settings);
    ads::Entry entry;
    if (FAILED(backend.Read(dn, {}, &entry))) Die("reading a GPO");
    requests += backend.round_trips();
  }
  // The counter is an average per iteration: the backend's round trips plus two per iteration.
  // With 30 round trips over 10 iterations it reports (30 + 20) / 10 = 5.
  state.counters["ldap_requests"] =
      benchmark::Counter(static_cast<double>(requests + 2 * state.iterations()),
                         benchmark::Counter::kAvgIterations);
}

void BM_BindAndReadGpo(benchmark::State& state) {
  Prepare();
  const std::u16string path = u"LDAP://DC1/" + plat::Utf8ToUtf16(SomeGpoDn());
  auto* ldap = Ldap(Shared());
  std::shared_ptr<ads::DirectoryObject> warm;
  // Binding once before timing keeps connection and schema setup out of the measured loop and out
  // of the request count.
  ads::Bind(path, &warm);  // connection and schema in place
  // Baseline, so the counter holds only the requests the loop itself made.
  const std::uint64_t before = ldap->round_trips();
  for (auto _ : state) {
    std::shared_ptr<ads::DirectoryObject> gpo;
    ads::Value name;
    if (FAILED(ads::Bind(path, &gpo)) || FAILED(gpo->Get(u"displayName", &name)))
      Die("binding a GPO");
    benchmark::DoNotOptimize(name);
  }
  state.counters["ldap_requests"] = benchmark::Counter(
      static_cast<double>(ldap->round_trips() - before), benchmark::Counter::kAvgIterations);
}

void BM_ListGposOfTheDomain(benchmark::State& state) {
  Prepare();
  auto* ldap = Ldap(Shared());
  std::shared_ptr<ads::DirectoryObject> policies;
  if (FAILED(ads::Bind(u"LDAP://DC1/" + plat::Utf8ToUtf16(kPolicies), &policies)))
    Die("binding the policies container");
  const std::uint64_t before = ldap->round_trips();
  std::size_t rows = 0;
  for (auto _ : state) {
    std::unique_ptr<ads::SearchResults> results;
    ads::SearchOptions options;
    options.scope = ads::Scope::kOneLevel;
    if (FAILED(policies->ExecuteSearch(u"(objectClass=groupPolicyContainer)",
                                       {u"displayName", u"gPCFileSysPath", u"versionNumber",
                                        u"flags", u"ADsPath"},
                                       options, &results)))
      Die("searching");
    // Reset each iteration, so the gpos counter reports one listing's rows, not a total.
    rows = 0;
    while (results->GetNextRow() == S_OK) ++rows;
  }
  state.counters["gpos"] = static_cast<double>(rows);
  state.counters["ldap_requests"] = benchmark::Counter(
      static_cast<double>(ldap->round_trips() - before), benchmark::Counter::kAvgIterations);
}

void BM_ExpandContainerWith1000Children(benchmark::State& state) {
  Prepare();
  auto* ldap = Ldap(Shared());
  std::shared_ptr<ads::DirectoryObject> wide;
  if (FAILED(ads::Bind(u"LDAP://DC1/" + plat::Utf8ToUtf16(kWide), &wide))) Die("binding");
  const std::uint64_t before = ldap->round_trips();
  std::size_t children = 0;
  for (auto _ : state) {
    std::unique_ptr<ads::ChildEnumerator> enumerator;
    if (FAILED(wide->Enumerate(&enumerator))) Die("enumerating");
    std::shared_ptr<ads::DirectoryObject> child;
    // Reset each iteration, as rows is in BM_ListGposOfTheDomain.
    children = 0;
    while (enumerator->Next(&child) == S_OK) ++children;
  }
  state.counters["children"] = static_cast<double>(children);
  state.counters["ldap_requests"] = benchmark::Counter(
      static_cast<double>(ldap->round_trips() - before), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_BindAndReadGpoOnANewConnection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BindAndReadGpo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListGposOfTheDomain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandContainerWith1000Children)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
