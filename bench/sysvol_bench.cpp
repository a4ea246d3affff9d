// SYSVOL over SMB against the Samba test controller (tests/integration/run smb-bench): reading
// 2,000 GPOs' GPT.INI through the profile functions, and copying a GPO folder of 200 files into
// a local folder as a backup does, each over SMB and through a share-table mapping of the
// controller's own SYSVOL folder. It reports the times, their ratio, and the SMB requests the
// server counted (each one waits for its answer: round trips). The fixtures are written straight
// into the controller's SYSVOL folder; the controller is a throwaway one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "directory/folder_tree.h"
#include "platform/base/status.h"
#include "platform/files/config.h"
#include "platform/files/profile.h"
#include "platform/files/smb/smb_share.h"
#include "tests/integration/samba_dc.h"

namespace {

namespace fs = std::filesystem;
namespace it = nimba::integration;
using Clock = std::chrono::steady_clock;

constexpr int kGpts = 2000;
constexpr int kFolderFiles = 200;
const std::string kBench = std::string("\\\\") + it::kDomain + "\\sysvol\\" + it::kDomain +
                           "\\Policies\\nimba-bench";

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "sysvol_bench: %s %s\n", what.c_str(),
               plat::files::smb::LastSmbErrorMessage().c_str());
  std::exit(1);
}

std::string ControllerConf() { return (it::SambaDcFolder() / "etc" / "smb.conf").string(); }

// SMB2 requests the controller's file server has answered so far.
long ServerRequests() {
  const std::string text = it::RunTool({"smbstatus", "-s", ControllerConf(), "--profile"});
  std::istringstream lines(text);
  long total = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("smb2_", 0) != 0) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || line.compare(colon - 6, 6, "_count") != 0) continue;
    total += std::atol(line.c_str() + colon + 1);
  }
  return total;
}

void MakeFixtures() {
  const fs::path root = it::SambaSysvol() / it::kDomain / "Policies" / "nimba-bench";
  if (fs::exists(root / "done")) return;
  for (int i = 0; i < kGpts; ++i) {
    const fs::path folder = root / "gpts" / std::to_string(i);
    fs::create_directories(folder);
    std::ofstream(folder / "GPT.INI", std::ios::binary)
        << "[General]\r\nVersion=65537\r\ndisplayName=Bench " << i << "\r\n";
  }
  // A backup-sized GPO: registry files, scripts, templates in a few folders, 1 to 16 KiB each.
  for (int i = 0; i < kFolderFiles; ++i) {
    const fs::path folder = root / "gpo" / (i % 2 ? "Machine" : "User") / ("Part" + std::to_string(i % 10));
    fs::create_directories(folder);
    std::ofstream(folder / ("file" + std::to_string(i) + ".dat"), std::ios::binary)
        << std::string(1024 * (1 + i % 16), static_cast<char>('a' + i % 26));
  }
  std::ofstream(root / "done") << "fixtures\n";
}

struct Measure {
  double ms = 0;
  long requests = 0;
};

Measure Run(const std::function<void()>& work) {
  const long before = ServerRequests();
  const auto start = Clock::now();
  work();
  Measure m;
  m.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  m.requests = ServerRequests() - before;
  return m;
}

void ReadGpts() {
  for (int i = 0; i < kGpts; ++i) {
    const std::string gpt = kBench + "\\gpts\\" + std::to_string(i) + "\\GPT.INI";
    if (plat::files::ReadProfileString(gpt, "General", "Version") != "65537")
      Die("cannot read " + gpt + ": " + plat::Win32Message(plat::GetLastError()));
  }
}

void CopyFolder(const fs::path& target) {
  fs::remove_all(target);
  if (!CopyTree(kBench + "\\gpo", target.string())) Die("cannot copy the GPO folder");
}

void MapSysvol(bool mapped) {
  plat::files::SetPlatformConfigValue("Shares", std::string("\\\\") + it::kDomain + "\\sysvol",
                                      mapped ? std::optional<std::string_view>(it::SambaSysvol().string())
                                             : std::nullopt);
}

void Report(const char* what, const Measure& smb, const Measure& local, int files) {
  std::printf("%-34s %9.1f ms %9.1f ms %6.2fx %8ld %7.2f\n", what, smb.ms, local.ms,
              local.ms > 0 ? smb.ms / local.ms : 0.0, smb.requests,
              static_cast<double>(smb.requests) / files);
}

}  // namespace

int main() {
  if (it::SambaDcFolder().empty()) Die("NIMBA_SAMBA_DC is not set; run tests/integration/run smb-bench");
  nimba::test::ScopedNimbaHome home;
  it::ConfigureController(it::Access::kKerberos);
  MakeFixtures();
  it::RunTool({"smbcontrol", "-s", ControllerConf(), "smbd", "profile", "on"});
  const fs::path backup = home.path() / "backup";

  // The first call connects and logs on; what follows reuses the connection.
  MapSysvol(false);
  const Measure first = Run([] {
    if (plat::files::ReadProfileString(kBench + "\\gpts\\0\\GPT.INI", "General", "Version") != "65537")
      Die("cannot read the first GPT.INI over SMB:");
  });
  const Measure smb_read = Run(ReadGpts);
  const Measure smb_copy = Run([&] { CopyFolder(backup); });
  MapSysvol(true);
  const Measure local_read = Run(ReadGpts);
  const Measure local_copy = Run([&] { CopyFolder(backup); });

  std::printf("first SMB call (connect, log on, read): %.1f ms, %ld requests\n\n", first.ms, first.requests);
  std::printf("%-34s %12s %12s %7s %8s %7s\n", "", "SMB", "local map", "ratio", "requests", "per file");
  Report("read 2,000 GPT.INI", smb_read, local_read, kGpts);
  Report("copy a GPO folder of 200 files", smb_copy, local_copy, kFolderFiles);
  return 0;
}
