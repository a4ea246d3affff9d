// mconsole [FILE.msc] [/option ...]: the console host on the display named by NIMBA_DISPLAY.
// Switches such as "/s" or "/gphint:4" (meant for the snap-ins of a console file) are accepted
// and ignored.
// mconsole --register MODULE | --unregister MODULE: runs the module's registration entry point,
// as a registration tool does (no display needed).
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "console/console.h"
#include "platform/base/status.h"
#include "platform/com/activation.h"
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
  if (argc == 3 && (std::string(argv[1]) == "--register" || std::string(argv[1]) == "--unregister")) {
    std::string detail;
    const bool add = std::string(argv[1]) == "--register";
    const HRESULT hr = add ? plat::com::RegisterModule(argv[2], &detail) : plat::com::UnregisterModule(argv[2], &detail);
    if (FAILED(hr)) {
      std::fprintf(stderr, "mconsole: %s: %s %s\n", argv[2], plat::StatusMessage(hr).c_str(), detail.c_str());
      return 1;
    }
    return 0;
  }
  std::optional<std::filesystem::path> file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.empty() || IsSwitch(arg)) continue;
    if (arg == "-h" || arg == "--help") {
      std::printf("usage: mconsole [FILE.msc]\n       mconsole --register|--unregister MODULE\n");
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
