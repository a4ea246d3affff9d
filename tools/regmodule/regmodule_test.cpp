/*
 * Runs RunRegModule in-process with captured streams and checks its effect through the registry: a
 * real module is registered and then unregistered, and missing files, non-modules and bad command
 * lines fail with the right codes.
 */
#include "tools/regmodule/regmodule.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/registry/registry.h"
#include "resources/guids.h"
#include "tests/support/temp_dir.h"

namespace nimba::regmodule {
namespace {

struct Outcome {
  int code;
  std::string out, err;
};

Outcome RegModule(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunRegModule(args, out, err);
  return {code, out.str(), err.str()};
}

// True when the HKLM key named from CLSID_VEVuzad can be opened for reading; the key is closed
// again at once.
bool SnapinRegistered() {
  plat::reg::HKEY key = nullptr;
  const std::string path = "Software\\Vovezedor\\MMC\\Snapins\\" + CLSID_VEVuzad.ToString();
  if (plat::reg::OpenKey(plat::reg::HKEY_LOCAL_MACHINE, path, plat::reg::KEY_READ, &key) != 0) return false;
  plat::reg::CloseKey(key);
  return true;
}

TEST(RegModule, RegistersAndUnregistersThroughTheModulesEntryPoints) {
  test::ScopedNimbaHome home;
  Outcome run = RegModule({NIMBA_VEVUZAD_MODULE});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, std::string("regmodule: registered ") + NIMBA_VEVUZAD_MODULE + "\n");
  EXPECT_TRUE(SnapinRegistered());

  // -u and -s work together: the unregistration succeeds and prints nothing.
  run = RegModule({"-u", "-s", NIMBA_VEVUZAD_MODULE});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "") << "silent";
  EXPECT_FALSE(SnapinRegistered());
}

TEST(RegModule, ModulesThatCannotBeRegisteredAndBadCommandLines) {
  test::ScopedNimbaHome home;
  test::TempDir dir;
  dir.Write("notes.txt", "not a module");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* in_err;
  } cases[] = {
      {{(home.path() / "missing.so").string()}, 1, "missing.so: registering failed"},
      {{"-u", (dir / "notes.txt").string()}, 1, "notes.txt: unregistering failed"},
      {{}, 2, "usage: regmodule"},
      {{"-x", NIMBA_VEVUZAD_MODULE}, 2, "unknown option -x"},
  };
  for (const Case& c : cases) {
    const Outcome run = RegModule(c.args);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_NE(run.err.find(c.in_err), std::string::npos) << run.err;
  }
  // No case, including the usage error that names a real module, left the key in place.
  EXPECT_FALSE(SnapinRegistered()) << "a usage error registers nothing";
}

}  // namespace
}  // namespace nimba::regmodule
