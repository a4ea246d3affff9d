#pragma once
// Where the platform keeps its state (registry hives, embedded directories, SYSVOL, the
// platform configuration, the user's temporary folder): $NIMBA_HOME, else
// $XDG_DATA_HOME/nimba, else ~/.local/share/nimba. Read on every call, so tests can point a
// process at a fresh folder.
#include <filesystem>

namespace plat {

std::filesystem::path StateFolder();

}  // namespace plat
