// The registration scripts and the type library read back from the compiled resources: the
// keys, values and removal marks the registrar acts on, and the GUIDs the code uses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/resources/loader.h"
#include "resources/guids.h"

namespace {

using plat::res::RegistrationKey;
using plat::res::RegistrationRoot;
using plat::res::RegistrationScript;
using plat::res::RegistrationValue;
using plat::res::RegistryRoot;

// How a key is marked for unregistration. RemovalOf reads it from the key's two flags and gives
// kPlain when neither flag is set.
enum Removal { kPlain, kNoRemove, kForceRemove };

// Uses EXPECT rather than ASSERT because gtest's fatal assertions can return only from void
// functions. A failed load is reported with its id, and the script is returned as it stands.
RegistrationScript LoadScript(int id) {
  RegistrationScript script;
  EXPECT_EQ(plat::res::LoadRegistrationScript(plat::res::MainModule(), id, &script), S_OK) << id;
  return script;
}

// The key at `path` below the script's first `root`, or null.
const RegistrationKey* Find(const RegistrationScript& script, RegistryRoot root,
                            const std::vector<std::string>& path) {
  // Only the first root entry with a matching root is searched. The !keys test keeps a later entry
  // with the same root from replacing it.
  const std::vector<RegistrationKey>* keys = nullptr;
  for (const RegistrationRoot& r : script.roots) {
    if (r.root == root && !keys) keys = &r.keys;
  }
  const RegistrationKey* found = nullptr;
  // Walks the path one name per level. An empty path returns null because found starts out null.
  for (const std::string& name : path) {
    if (!keys) return nullptr;
    found = nullptr;
    for (const RegistrationKey& k : *keys) {
      // The loop does not stop at a match, so when siblings share a name the last one is taken.
      if (k.name == name) found = &k;
    }
    if (!found) return nullptr;
    // Descends for the next name. For {"CLSID", id}, it finds CLSID among the root's keys, then id
    // among CLSID's subkeys.
    keys = &found->subkeys;
  }
  return found;
}

Removal RemovalOf(const RegistrationKey& key) {
  // no_remove is tested first, so a key that carries both flags reads as kNoRemove.
  return key.no_remove ? kNoRemove : key.force_remove ? kForceRemove : kPlain;
}

// The key's string value `name` ("" for the default value), or "<none>".
std::string Text(const RegistrationKey& key, const std::string& name = "") {
  for (const RegistrationValue& v : key.values) {
    if (v.name == name && v.kind == RegistrationValue::Kind::kString) return v.text;
  }
  // A marker distinct from "", so a key whose default value is empty and a key with no default
  // value compare differently.
  return "<none>";
}

std::vector<std::string> SubkeyNames(const RegistrationKey& key) {
  std::vector<std::string> names;
  for (const RegistrationKey& k : key.subkeys) names.push_back(k.name);
  return names;
}

// One expected key: its path below the root, its removal mark, and its default string value.
struct KeyCase {
  std::vector<std::string> path;
  Removal removal;
  std::string value;  // the default value; "<none>" when there is none
};

// Every listed key must exist, must not be marked for deletion, and must match. SCOPED_TRACE
// labels failures with the path joined by backslashes, and ASSERT_NE leaves ExpectKeys at the
// first missing key, so the cases after it go unchecked.
void ExpectKeys(const RegistrationScript& script, RegistryRoot root, const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    std::string where;
    for (const std::string& p : c.path) where += "\\" + p;
    SCOPED_TRACE(where);
    const RegistrationKey* key = Find(script, root, c.path);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(RemovalOf(*key), c.removal);
    EXPECT_FALSE(key->delete_key);
    EXPECT_EQ(Text(*key), c.value);
  }
}

// The HKCR keys of a class with program identifiers and an in-process server.
std::vector<KeyCase> ClassKeys(const plat::Guid& clsid, const std::string& prog_id,
                               const std::string& independent_id, const std::string& description) {
  // The expected strings come from the GUID constants through ToString, so the script must hold
  // the GUIDs in that text form.
  const std::string id = clsid.ToString();
  const std::string typelib = LIBID_ADMINISTRATORLib.ToString();
  // The CLSID key is kNoRemove with no default value, while the class key beneath it is
  // kForceRemove. The version-independent id points at the versioned one through CurVer, and
  // InprocServer32's default is the literal %MODULE%, left unexpanded in the script.
  return {
      {{prog_id}, kPlain, description},
      {{prog_id, "CLSID"}, kPlain, id},
      {{independent_id}, kPlain, description},
      {{independent_id, "CLSID"}, kPlain, id},
      {{independent_id, "CurVer"}, kPlain, prog_id},
      {{"CLSID"}, kNoRemove, "<none>"},
      {{"CLSID", id}, kForceRemove, description},
      {{"CLSID", id, "ProgID"}, kPlain, prog_id},
      {{"CLSID", id, "VersionIndependentProgID"}, kPlain, independent_id},
      {{"CLSID", id, "InprocServer32"}, kPlain, "%MODULE%"},
      {{"CLSID", id, "TypeLib"}, kPlain, typelib},
  };
}

TEST(VevuzadRegistration, SnapinScriptRegistersTheSnapinItsNodeTypesAndItsClass) {
  // 108 is IDR_VEVUZAD in resource.h.
  const RegistrationScript script = LoadScript(108);
  const std::string clsid = CLSID_VEVuzad.ToString();
  const std::string root_type = NODETYPE_VEVuzadNode.ToString();
  const std::string settings_type = NODETYPE_SettingsNode.ToString();
  const std::vector<std::string> mmc = {"Software", "Vovezedor", "MMC"};
  // Appends rest to the mmc path: below({"Snapins"}) yields Software, Vovezedor, MMC, Snapins.
  auto below = [&](std::vector<std::string> rest) {
    std::vector<std::string> path = mmc;
    path.insert(path.end(), rest.begin(), rest.end());
    return path;
  };
  // The ancestors are kNoRemove and the snap-in's own key is kForceRemove. Unregistration thus
  // takes the snap-in's subtree but keeps the path above it.
  ExpectKeys(script, RegistryRoot::kLocalMachine,
             {
                 {{"Software"}, kNoRemove, "<none>"},
                 {{"Software", "Vovezedor"}, kNoRemove, "<none>"},
                 {mmc, kNoRemove, "<none>"},
                 {below({"Snapins"}), kNoRemove, "<none>"},
                 {below({"Snapins", clsid}), kForceRemove, "VEVuzad"},
                 {below({"Snapins", clsid, "NodeTypes"}), kPlain, "<none>"},
                 {below({"Snapins", clsid, "StandAlone"}), kPlain, "<none>"},
                 {below({"NodeTypes"}), kNoRemove, "<none>"},
                 {below({"NodeTypes", root_type}), kForceRemove, "<none>"},
                 // Other snap-ins extend the Settings node: its type outlives unregistration.
                 {below({"NodeTypes", settings_type}), kNoRemove, "<none>"},
             });
  // NameString and About are named values on the snap-in key, which ExpectKeys checks only for its
  // default value.
  const RegistrationKey* snapin = Find(script, RegistryRoot::kLocalMachine, below({"Snapins", clsid}));
  ASSERT_NE(snapin, nullptr);
  EXPECT_EQ(Text(*snapin, "NameString"), "NIMBA 2000 Administrator");
  EXPECT_EQ(Text(*snapin, "About"), CLSID_VEVuzadAbout.ToString());
  // Comparing vectors checks order as well as membership, so the root node type must come before
  // the Settings type.
  EXPECT_EQ(SubkeyNames(*Find(script, RegistryRoot::kLocalMachine, below({"Snapins", clsid, "NodeTypes"}))),
            (std::vector<std::string>{root_type, settings_type}));

  ExpectKeys(script, RegistryRoot::kClassesRoot,
             ClassKeys(CLSID_VEVuzad, "VEVuzad.VEVuzad.1", "VEVuzad.VEVuzad", "VEVuzad Class"));
  // ThreadingModel is a named value on InprocServer32, beside the %MODULE% default checked through
  // ClassKeys.
  const RegistrationKey* server =
      Find(script, RegistryRoot::kClassesRoot, {"CLSID", clsid, "InprocServer32"});
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(Text(*server, "ThreadingModel"), "Apartment");
}

TEST(VevuzadRegistration, PolicyManagerScriptRegistersAProgrammableClass) {
  // 121 is IDR_NBPOLICYMANAGER in resource.h.
  const RegistrationScript script = LoadScript(121);
  // One root: unlike script 108, this script writes under a single root.
  ASSERT_EQ(script.roots.size(), 1u);
  const std::string clsid = CLSID_NBPolicyManager.ToString();
  std::vector<KeyCase> keys = ClassKeys(CLSID_NBPolicyManager, "NIMBA2000.PolicyManager.1",
                                        "NIMBA2000.PolicyManager", "NBPolicyManager Class");
  // The one key this class adds to the layout ClassKeys builds.
  keys.push_back({{"CLSID", clsid, "Programmable"}, kForceRemove, "<none>"});
  ExpectKeys(script, RegistryRoot::kClassesRoot, keys);
  const RegistrationKey* server =
      Find(script, RegistryRoot::kClassesRoot, {"CLSID", clsid, "InprocServer32"});
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(Text(*server, "ThreadingModel"), "Apartment");
}

TEST(VevuzadRegistration, TypeLibraryDescribesTheThreeClassesAndThePolicyManagerInterface) {
  plat::res::TypeLibrary lib;
  ASSERT_EQ(plat::res::LoadTypeLibrary(plat::res::MainModule(), &lib), S_OK);
  EXPECT_EQ(lib.name, "ADMINISTRATORLib");
  EXPECT_EQ(lib.uuid, LIBID_ADMINISTRATORLib);
  EXPECT_EQ(lib.help, "NIMBA2000 Administrator 1.0 Type Library");
  EXPECT_EQ(lib.major_version, 1);
  EXPECT_EQ(lib.minor_version, 0);
  EXPECT_EQ(lib.imports, std::vector<std::string>{"stdole2.tlb"});

  // Listed in the order the library holds its coclasses. The loop compares by position, so the
  // same three classes in another order fail.
  const struct {
    const char* name;
    plat::Guid clsid;
    const char* help;
    const char* default_interface;
  } classes[] = {
      {"VEVuzad", CLSID_VEVuzad, "VEVuzad Class", "IUnknown"},
      {"VEVuzadAbout", CLSID_VEVuzadAbout, "VEVuzad Class About", "IUnknown"},
      {"NBPolicyManager", CLSID_NBPolicyManager, "NBPolicyManager Class", "INBPolicyManager"},
  };
  ASSERT_EQ(lib.coclasses.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(classes[i].name);
    const plat::res::TypeCoclass& c = lib.coclasses[i];
    EXPECT_EQ(c.name, classes[i].name);
    EXPECT_EQ(c.uuid, classes[i].clsid);
    EXPECT_EQ(c.help, classes[i].help);
    // Each coclass names exactly one interface, and that interface must be flagged as its default.
    ASSERT_EQ(c.interfaces.size(), 1u);
    EXPECT_EQ(c.interfaces[0].name, classes[i].default_interface);
    EXPECT_TRUE(c.interfaces[0].is_default);
  }

  ASSERT_EQ(lib.interfaces.size(), 1u);
  const plat::res::TypeInterface& manager = lib.interfaces[0];
  EXPECT_EQ(manager.name, "INBPolicyManager");
  EXPECT_EQ(manager.uuid, IID_INBPolicyManager);
  EXPECT_EQ(manager.help, "INBPolicyManager Interface");
  EXPECT_EQ(manager.base, "IDispatch");
  EXPECT_TRUE(manager.dual);
  EXPECT_TRUE(manager.methods.empty());
}

TEST(VevuzadRegistration, EveryGuidOfTheModuleIsDistinct) {
  const plat::Guid guids[] = {
      CLSID_VEVuzad,          CLSID_VEVuzadAbout,  CLSID_NBPolicyManager, LIBID_ADMINISTRATORLib,
      IID_INBPolicyManager,   IID_INBSettingsData, NODETYPE_VEVuzadNode,  NODETYPE_DomainNode,
      NODETYPE_OUNode,        NODETYPE_PolicyNode, NODETYPE_MembersNode,  NODETYPE_UserNode,
      NODETYPE_SettingsNode,
  };
  // std::set needs an ordering on plat::Guid and drops duplicates. Equal sizes therefore mean no
  // two constants share a value.
  std::set<plat::Guid> seen(std::begin(guids), std::end(guids));
  EXPECT_EQ(seen.size(), std::size(guids));
}

}  // namespace
