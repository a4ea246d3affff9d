#include "platform/base/state.h"

#include <cstdlib>

namespace plat {

std::filesystem::path StateFolder() {
  if (const char* home = std::getenv("NIMBA_HOME"); home && *home) return home;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "nimba";
  const char* user_home = std::getenv("HOME");
  return std::filesystem::path(user_home && *user_home ? user_home : "/tmp") / ".local" / "share" /
         "nimba";
}

}  // namespace plat
