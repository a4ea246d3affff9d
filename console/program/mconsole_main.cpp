// mconsole [FILE.msc] [/option ...]: the console host on the display named by NIMBA_DISPLAY.
// Options after the file (switches for the snap-ins of a console file) are accepted and
// ignored.
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "console/console.h"
#include "platform/base/status.h"
#include "platform/com/loaded_module.h"
#include "platform/ui/remote_display.h"

namespace {

// "/s", "/gphint:4", "/gpobject:LDAP://...": a switch, not a file path such as "/tmp/a.msc".
bool IsSwitch(const std::string& arg) {
  if (arg.size() < 2 || arg[0] != '/') return false;
  for (std::size_t i = 1; i < arg.size() && arg[i] != ':'; ++i)
    if (!std::isalpha(static_cast<unsigned char>(arg[i]))) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::filesystem::path> file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.empty() || IsSwitch(arg)) continue;
    if (arg == "-h" || arg == "--help") {
      std::printf("usage: mconsole [FILE.msc]\n");
      return 0;
    }
    if (!file) file = arg;
  }
  const HRESULT hr = plat::ui::ConnectDisplayFromEnvironment("mconsole");
  if (FAILED(hr)) {
    std::fprintf(stderr, "mconsole: cannot reach the display (%s): %s\n", plat::ui::kDisplayVariable,
                 plat::StatusMessage(hr).c_str());
    return 2;
  }
  // Snap-in objects may outlive the program's statics at exit.
  plat::com::LoadedModule::KeepLoadedAtExit();
  mconsole::Console console;
  console.Start(file);
  return console.Run();
}
