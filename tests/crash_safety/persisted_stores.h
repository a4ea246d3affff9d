#pragma once
// What the platform persists, each as a store with numbered versions, so a test can tell a
// whole state from a damaged one: `setup` commits version 0 and some earlier data that no later
// change touches; `write` commits version k; `read` says what a fresh process finds: "v<k>"
// when the store opens and holds exactly version k with the earlier data intact, otherwise
// what is wrong. Each call works in the folder it is given (the state folder) and runs in a
// child process of its own.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/status.h"

namespace crash {

struct PersistedStore {
  std::string name;
  std::function<std::string(const std::filesystem::path& home)> setup;  // "" or the failure
  std::function<HRESULT(const std::filesystem::path& home, int version)> write;
  std::function<std::string(const std::filesystem::path& home)> read;
};

// Files written through the atomic writer, GPT.INI through the profile functions, a registry
// hive, and the embedded directory.
const std::vector<PersistedStore>& PersistedStores();

std::string Version(int k);  // "v<k>"

}  // namespace crash
