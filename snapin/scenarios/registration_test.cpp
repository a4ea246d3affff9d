// Registering and unregistering the module through its entry points: the keys of its three
// classes, its snap-in and node types and its type library; and when the module may unload.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/com/activation.h"
#include "platform/com/module_entry.h"
#include "platform/mmc/snapin_interfaces.h"
#include "platform/registry/registry.h"
#include "resources/guids.h"
#include "snapin/scenarios/scenario_fixture.h"

namespace vevuzad::testing {
namespace {

using namespace plat;
using namespace plat::reg;

// Every key and value below `path` as "path" and "path: name = text" lines, depth first.
void Dump(HKEY root, const std::string& path, std::vector<std::string>* out) {
  HKEY key = nullptr;
  // An absent key adds no lines at all, so after unregistering only the keys that survive are
  // listed.
  if (OpenKey(root, path, KEY_READ, &key) != 0) return;
  out->push_back(path);
  // Enumeration runs until EnumValue fails, which ends the loop after the last value.
  for (std::uint32_t i = 0;; ++i) {
    char name[256];
    char data[1024];
    // Both sizes are reset on every pass because the call writes back the length it filled.
    std::uint32_t name_size = sizeof name, data_size = sizeof data, type = 0;
    if (EnumValue(key, i, name, &name_size, &type, data, &data_size) != 0) break;
    // Only REG_SZ data is shown as text; any other type prints as "<binary>", so comparisons never
    // depend on its bytes.
    const std::string text = type == REG_SZ ? std::string(data) : "<binary>";
    // An empty name is the key's default value and prints as "@", the form the expected lines use.
    out->push_back(path + ": " + (name_size ? std::string(name, name_size) : "@") + " = " + text);
  }
  // Child names are gathered and the key is closed before recursing, so at most one handle from
  // this walk is open at a time.
  std::vector<std::string> children;
  for (std::uint32_t i = 0;; ++i) {
    char name[256];
    std::uint32_t size = sizeof name;
    if (EnumKey(key, i, name, &size, nullptr, nullptr, nullptr) != 0) break;
    children.emplace_back(name, size);
  }
  CloseKey(key);
  // Each child path is "parent\child", walked depth first.
  for (const std::string& child : children) Dump(root, path + "\\" + child, out);
}

// Takes a snapshot of every entry the module writes: its snap-in key, the whole node-type parent,
// its ProgIDs, its three class ids, its type library and its interface. Sorting makes two
// snapshots equal whenever they hold the same lines.
std::vector<std::string> ModuleKeys() {
  std::vector<std::string> keys;
  Dump(HKEY_LOCAL_MACHINE, "Software\\Vovezedor\\MMC\\Snapins\\" + CLSID_VEVuzad.ToString(), &keys);
  // The whole parent is dumped, so the parent key itself appears and stays after unregistering.
  Dump(HKEY_LOCAL_MACHINE, "Software\\Vovezedor\\MMC\\NodeTypes", &keys);
  for (const char* name : {"VEVuzad.VEVuzad.1", "VEVuzad.VEVuzad", "VEVuzadAbout.1", "NIMBA2000.PolicyManager.1",
                           "NIMBA2000.PolicyManager"})
    Dump(HKEY_CLASSES_ROOT, name, &keys);
  for (const Guid& clsid : {CLSID_VEVuzad, CLSID_VEVuzadAbout, CLSID_NBPolicyManager})
    Dump(HKEY_CLASSES_ROOT, "CLSID\\" + clsid.ToString(), &keys);
  Dump(HKEY_CLASSES_ROOT, "TypeLib\\" + LIBID_ADMINISTRATORLib.ToString(), &keys);
  Dump(HKEY_CLASSES_ROOT, "Interface\\" + IID_INBPolicyManager.ToString(), &keys);
  std::sort(keys.begin(), keys.end());  // rewritten keys come back in another order
  return keys;
}

// Matches a whole line exactly, not a prefix.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(VEVuzadScenario, RegisteringTwiceLeavesOneSetOfKeysAndUnregisteringLeavesTheSettingsNodeType) {
  // The fixture's SetUp has already registered the module once, so this is the state after a
  // single registration.
  const std::vector<std::string> once = ModuleKeys();
  // The InprocServer32 and win32 type-library entries must hold this absolute path.
  const std::string module = std::filesystem::absolute(NIMBA_VEVUZAD_MODULE).string();
  const std::string snapin = "Software\\Vovezedor\\MMC\\Snapins\\" + CLSID_VEVuzad.ToString();
  const std::string about = "CLSID\\" + CLSID_VEVuzadAbout.ToString();
  const std::string manager = "CLSID\\" + CLSID_NBPolicyManager.ToString();
  const std::string library = "TypeLib\\" + LIBID_ADMINISTRATORLib.ToString();
  // Only presence is checked, so the snapshot may hold further lines besides these.
  for (const std::string& line : {
           snapin + ": @ = VEVuzad",
           snapin + ": NameString = NIMBA 2000 Administrator",
           snapin + ": About = " + CLSID_VEVuzadAbout.ToString(),
           snapin + "\\NodeTypes\\" + NODETYPE_VEVuzadNode.ToString(),
           snapin + "\\NodeTypes\\" + NODETYPE_SettingsNode.ToString(),
           snapin + "\\StandAlone",
           "Software\\Vovezedor\\MMC\\NodeTypes\\" + NODETYPE_VEVuzadNode.ToString(),
           "Software\\Vovezedor\\MMC\\NodeTypes\\" + NODETYPE_SettingsNode.ToString(),
           std::string("VEVuzad.VEVuzad\\CurVer: @ = VEVuzad.VEVuzad.1"),
           "CLSID\\" + CLSID_VEVuzad.ToString() + "\\InprocServer32: @ = " + module,
           "CLSID\\" + CLSID_VEVuzad.ToString() + "\\InprocServer32: ThreadingModel = Apartment",
           "CLSID\\" + CLSID_VEVuzad.ToString() + "\\TypeLib: @ = " + LIBID_ADMINISTRATORLib.ToString(),
           std::string("VEVuzadAbout.1: @ = NIMBA 2000 Administrator by Veltrane Corporation manages the Group "
                       "Policy Objects of Active Directory domains."),
           "VEVuzadAbout.1\\CLSID: @ = " + CLSID_VEVuzadAbout.ToString(),
           std::string("VEVuzadAbout.1\\CurVer: @ = VEVuzadAbout.1"),
           about + "\\ProgID: @ = VEVuzadAbout.1",
           about + "\\VersionIndependentProgID: @ = VEVuzadAbout.1",
           about + "\\InprocServer32: ThreadingModel = both",
           std::string("NIMBA2000.PolicyManager\\CurVer: @ = NIMBA2000.PolicyManager.1"),
           manager + "\\Programmable",
           manager + "\\InprocServer32: ThreadingModel = Apartment",
           library + "\\1.0: @ = NIMBA2000 Administrator 1.0 Type Library",
           library + "\\1.0\\0\\win32: @ = " + module,
           "Interface\\" + IID_INBPolicyManager.ToString() + ": @ = INBPolicyManager",
       }) {
    EXPECT_TRUE(Has(once, line)) << line;
  }

  // A second registration must yield exactly the same sorted snapshot, which proves that nothing
  // is duplicated.
  ASSERT_EQ(ConsoleDriver::Register(NIMBA_VEVUZAD_MODULE), S_OK);
  EXPECT_EQ(ModuleKeys(), once) << "a second registration rewrites, never adds";

  // The second round unregisters keys that are already gone; it must still return S_OK and leave
  // the same state.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(com::UnregisterModule(NIMBA_VEVUZAD_MODULE), S_OK) << round;
    // Only the node-type parent and the settings node type remain; the snap-in, class, ProgID,
    // type library and interface keys are all removed.
    EXPECT_EQ(ModuleKeys(), (std::vector<std::string>{
                                "Software\\Vovezedor\\MMC\\NodeTypes",
                                "Software\\Vovezedor\\MMC\\NodeTypes\\" + NODETYPE_SettingsNode.ToString(),
                            }))
        << round;
  }
  // Registering over the leftover settings key must restore exactly the first snapshot.
  ASSERT_EQ(ConsoleDriver::Register(NIMBA_VEVUZAD_MODULE), S_OK);
  EXPECT_EQ(ModuleKeys(), once) << "registered again after unregistering";
}

TEST_F(VEVuzadScenario, TheModuleStaysLoadedWhileAnyOfItsObjectsLives) {
  // CanUnloadNow is asked of this loaded handle throughout the test.
  std::shared_ptr<com::LoadedModule> module;
  ASSERT_EQ(com::LoadModule(NIMBA_VEVUZAD_MODULE, &module), S_OK);
  com::ComPtr<com::IUnknown> probe;
  // The module does not serve this class id.
  EXPECT_EQ(module->GetClassObject(MakeGuid("{00000000-1111-2222-3333-444444444444}"), com::IClassFactory::kIid,
                                   probe.PutVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
  // A null out pointer is rejected before any lookup.
  EXPECT_EQ(module->GetClassObject(CLSID_VEVuzad, com::IClassFactory::kIid, nullptr), E_POINTER);
  EXPECT_EQ(module->CanUnloadNow(), S_OK) << "class objects alone do not keep it";

  // For each class, one live instance must hold the module and releasing it must let it go, which
  // shows the count returns to zero.
  for (const Guid& clsid : {CLSID_VEVuzad, CLSID_VEVuzadAbout, CLSID_NBPolicyManager}) {
    com::ComPtr<com::IUnknown> object;
    // The test expects an instance made through activation to count against this same loaded
    // module.
    ASSERT_EQ(com::CreateInstance(clsid, nullptr, com::IUnknown::kIid, object.PutVoid()), S_OK);
    EXPECT_EQ(module->CanUnloadNow(), S_FALSE) << clsid.ToString();
    object.Reset();
    EXPECT_EQ(module->CanUnloadNow(), S_OK) << clsid.ToString();
  }
  com::ComPtr<com::IUnknown> manager;
  // The manager can also be created through its own interface id; it is released at once.
  ASSERT_EQ(com::CreateInstance(CLSID_NBPolicyManager, nullptr, IID_INBPolicyManager, manager.PutVoid()), S_OK);
  manager.Reset();

  com::ComPtr<mmc::IComponentData> snapin;
  com::ComPtr<mmc::IComponent> component;
  com::ComPtr<mmc::IDataObject> object;
  ASSERT_EQ(com::CreateInstance(CLSID_VEVuzad, &snapin), S_OK);
  ASSERT_EQ(snapin->CreateComponent(component.Put()), S_OK);
  ASSERT_EQ(snapin->QueryDataObject(0, mmc::CCT_SCOPE, object.Put()), S_OK);
  // Snap-in and component are released first, so the data object alone decides whether the module
  // may unload.
  snapin.Reset();
  component.Reset();
  EXPECT_EQ(module->CanUnloadNow(), S_FALSE) << "a data object lives";
  object.Reset();
  EXPECT_EQ(module->CanUnloadNow(), S_OK);

  com::ComPtr<com::IClassFactory> factory;
  // Holding this factory alone does not keep the module, as shown above; only LockServer does, and
  // each lock must be matched by an unlock.
  ASSERT_EQ(module->GetClassObject(CLSID_VEVuzadAbout, com::IClassFactory::kIid, factory.PutVoid()), S_OK);
  ASSERT_EQ(factory->LockServer(true), S_OK);
  EXPECT_EQ(module->CanUnloadNow(), S_FALSE) << "a server lock";
  ASSERT_EQ(factory->LockServer(false), S_OK);
  EXPECT_EQ(module->CanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace vevuzad::testing
