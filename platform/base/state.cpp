/*
 * Picks the folder for persistent state from the environment: NIMBA_HOME as given, else
 * XDG_DATA_HOME or HOME with a fixed suffix. An empty value counts as unset. StateFolder exits
 * when none applies.
 */
#include "platform/base/state.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

std::optional<std::filesystem::path> FindStateFolder() {
  if (const char* home = std::getenv("NIMBA_HOME"); home && *home) return home;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "nimba";
  if (const char* user_home = std::getenv("HOME"); user_home && *user_home)
    return std::filesystem::path(user_home) / ".local" / "share" / "nimba";
  return std::nullopt;
}

std::filesystem::path StateFolder() {
  if (std::optional<std::filesystem::path> folder = FindStateFolder()) return *folder;
  // _Exit skips flushing stdio buffers, so pending standard output is written first.
  std::fflush(stdout);
  std::fprintf(stderr, "nimba: %s\n", kNoStateFolder);
  std::_Exit(1);
}

}  // namespace plat
