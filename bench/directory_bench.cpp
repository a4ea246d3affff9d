// The embedded directory at 1,000, 10,000 and 100,000 accounts: an equality search on an
// indexed attribute, and binding an object by path then reading one attribute.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/ads/bind.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/store/create_domain.h"
#include "platform/ads/store/directory_store.h"
#include "platform/base/text.h"

namespace {

// One state folder per size, filled once per run.
void UseDomainWithAccounts(int accounts) {
  // Caches each size's state folder, so a size is created and filled only on its first call; later
  // calls just point NIMBA_HOME at it.
  static std::map<int, std::filesystem::path> homes;
  auto it = homes.find(accounts);
  if (it == homes.end()) {
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("nimba-directory-bench-" + std::to_string(accounts));
    // Clears what an earlier run left, so the domain is created in an empty folder.
    std::filesystem::remove_all(home);
    // Set before CreateEmbeddedDomain so the new domain lands in this size's folder.
    setenv("NIMBA_HOME", home.c_str(), 1);
    std::string error;
    if (FAILED(plat::ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error))) {
      fprintf(stderr, "cannot create the domain: %s\n", error.c_str());
      std::exit(1);
    }
    std::shared_ptr<plat::ads::store::DirectoryStore> store;
    plat::ads::store::DirectoryStore::Open(plat::ads::EmbeddedDirectoryFile("corp.example"), &store);
    std::vector<plat::ads::Entry> batch;
    for (int i = 0; i < accounts; ++i) {
      const std::string name = "user" + std::to_string(i);
      batch.push_back({"CN=" + name + ",CN=Users,DC=corp,DC=example",
                       {{"objectClass", {"user"}, {}}, {"displayName", {"User " + name}, {}}}});
      // Adds in batches of 1,000 and flushes the remainder at the last account: 2,500 accounts go
      // in as 1,000, 1,000 and 500.
      if (batch.size() == 1000 || i + 1 == accounts) {
        if (FAILED(store->AddMany(batch))) {
          fprintf(stderr, "cannot add accounts\n");
          std::exit(1);
        }
        batch.clear();
      }
    }
    it = homes.emplace(accounts, home).first;
  }
  // Set on every call, because another size's first call may have pointed NIMBA_HOME elsewhere.
  setenv("NIMBA_HOME", it->second.c_str(), 1);
}

void BM_EqualitySearch(benchmark::State& state) {
  const int accounts = static_cast<int>(state.range(0));
  UseDomainWithAccounts(accounts);
  std::shared_ptr<plat::ads::DirectoryObject> domain;
  if (FAILED(plat::ads::Bind(u"LDAP://DC1", &domain))) state.SkipWithError("bind failed");
  int i = 0;
  for (auto _ : state) {
    const std::u16string filter =
        u"(sAMAccountName=user" + plat::Utf8ToUtf16(std::to_string(i++ % accounts)) + u")";
    std::unique_ptr<plat::ads::SearchResults> results;
    domain->ExecuteSearch(filter, {u"ADsPath"}, {}, &results);
    int rows = 0;
    while (results->GetNextRow() == S_OK) ++rows;
    // Every filter names exactly one account, so any other count means the search is wrong.
    if (rows != 1) state.SkipWithError("expected one row");
  }
}

void BM_BindAndGet(benchmark::State& state) {
  const int accounts = static_cast<int>(state.range(0));
  UseDomainWithAccounts(accounts);
  int i = 0;
  for (auto _ : state) {
    // Same DN shape as the entries added in UseDomainWithAccounts, so every path names an existing
    // object.
    const std::u16string path = u"LDAP://DC1/CN=user" +
                                plat::Utf8ToUtf16(std::to_string(i++ % accounts)) +
                                u",CN=Users,DC=corp,DC=example";
    std::shared_ptr<plat::ads::DirectoryObject> object;
    plat::ads::Value value;
    if (FAILED(plat::ads::Bind(path, &object)) || FAILED(object->Get(u"displayName", &value)))
      state.SkipWithError("bind or get failed");
  }
}

BENCHMARK(BM_EqualitySearch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BindAndGet)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
