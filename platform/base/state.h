#pragma once
// Where the platform keeps its state (registry hives, embedded directories, SYSVOL, the
// platform configuration, the user's temporary folder): $NIMBA_HOME, else
// $XDG_DATA_HOME/nimba, else $HOME/.local/share/nimba. Read on every call, so tests can point a
// process at a fresh folder.
//
// With none of the three set there is no state folder. A stand-in such as /tmp/.local/share
// could be made first by another user of the machine, who would then choose the modules a
// console loads and the domains it trusts; so a process refuses to go on instead.
#include <filesystem>
#include <optional>

namespace plat {

inline constexpr const char* kNoStateFolder =
    "no state folder: set NIMBA_HOME (or XDG_DATA_HOME or HOME) to a folder of your own";

// The state folder, or nullopt when none of the variables names one.
std::optional<std::filesystem::path> FindStateFolder();

// The state folder. Without one the process ends here (exit status 1) after printing
// kNoStateFolder; programs check FindStateFolder() when they start, so this is only the last guard.
std::filesystem::path StateFolder();

}  // namespace plat
