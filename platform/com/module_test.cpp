// Loading module files: the test module (one class, Counter) and files that are not modules.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/com/activation.h"
#include "platform/com/task_memory.h"
#include "platform/com/test_module/test_counter.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_values.h"
#include "tests/support/temp_dir.h"

namespace plat::com {
namespace {

using test::ICounter;
using test::INamed;
using test::kCounterClsid;

// Paths of the test module and of a shared library without the entry points, given at build time.
const std::filesystem::path kTestModule = NIMBA_TEST_MODULE;
const std::filesystem::path kPlainLibrary = NIMBA_TEST_PLAIN_LIBRARY;

// Whether the dynamic loader still has the file mapped into this process.
bool IsMapped(const std::filesystem::path& file) {
  // RTLD_NOLOAD returns a handle only for a file already loaded and never loads it; the dlclose
  // drops the reference this query added.
  void* handle = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

// The class's key under HKEY_CLASSES_ROOT: CLSID, a backslash, then the GUID's text.
std::string ClassKey(const Guid& clsid) { return "CLSID\\" + clsid.ToString(); }

// Registers a class under HKEY_CLASSES_ROOT as a module's registration would.
void RegisterClass(const Guid& clsid, const std::string& module_path, bool with_path = true) {
  reg::HKEY key = nullptr;
  ASSERT_EQ(reg::CreateKey(reg::HKEY_CLASSES_ROOT, ClassKey(clsid) + "\\InprocServer32", "", 0,
                           reg::KEY_ALL_ACCESS, &key, nullptr),
            ERROR_SUCCESS);
  // Without a path the InprocServer32 key exists but has no default value, a case that must read
  // as unregistered.
  if (with_path) {
    EXPECT_EQ(reg::SetString(key, "", module_path), ERROR_SUCCESS);
  }
  reg::CloseKey(key);
}

class ModuleTest : public testing::Test {
 protected:
  void TearDown() override {
    // Every test has to release all its objects and handles; otherwise the module stays mapped and
    // this check fails.
    FreeUnusedModules();
    EXPECT_FALSE(IsMapped(kTestModule)) << "a test left the module loaded";
  }

  // The registry the tests use lives under this folder, as the hive file overwritten in
  // ClassLookupFailuresHaveTheirOwnResults shows.
  nimba::test::ScopedNimbaHome home_;
};

TEST_F(ModuleTest, RegisterCreateCountAndUnload) {
  ASSERT_FALSE(IsMapped(kTestModule));
  ComPtr<ICounter> counter;
  // Before registration the class is unknown.
  EXPECT_EQ(CreateInstance(kCounterClsid, &counter), REGDB_E_CLASSNOTREG);

  std::string detail;
  ASSERT_EQ(RegisterModule(kTestModule, &detail), S_OK) << detail;
  reg::HKEY key = nullptr;
  ASSERT_EQ(reg::OpenKey(reg::HKEY_CLASSES_ROOT, ClassKey(kCounterClsid) + "\\InprocServer32",
                         reg::KEY_READ, &key),
            ERROR_SUCCESS);
  std::string path, model;
  EXPECT_EQ(reg::GetString(key, "", &path), ERROR_SUCCESS);
  EXPECT_EQ(reg::GetString(key, "ThreadingModel", &model), ERROR_SUCCESS);
  reg::CloseKey(key);
  // Registration writes the module's canonical path and the Apartment threading model.
  EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical(kTestModule));
  EXPECT_EQ(model, "Apartment");

  ASSERT_EQ(CreateInstance(kCounterClsid, &counter), S_OK);
  EXPECT_EQ(counter->Increment(), 1);
  EXPECT_EQ(counter->Increment(), 2);

  // A string the module allocates is freed here.
  ComPtr<INamed> named;
  // The same object gives its INamed interface through QueryInterface.
  ASSERT_EQ(counter.As(&named), S_OK);
  char16_t* name = nullptr;
  ASSERT_EQ(named->GetName(&name), S_OK);
  EXPECT_EQ(std::u16string(name), u"Counter \u00E9");
  TaskMemFree(name);

  std::shared_ptr<LoadedModule> module;
  // Loading the file again while the counter lives finds the module not ready to unload.
  ASSERT_EQ(LoadModule(kTestModule, &module), S_OK);
  EXPECT_EQ(module->CanUnloadNow(), S_FALSE);  // the counter is alive
  named.Reset();
  // The test drops its own LoadedModule before FreeUnusedModules, because a LoadedModule closes
  // its file only when destroyed.
  module.reset();
  FreeUnusedModules();
  ASSERT_TRUE(IsMapped(kTestModule));
  // The module stayed mapped, so the live counter still works.
  EXPECT_EQ(counter->Value(), 2);

  counter.Reset();
  ASSERT_EQ(LoadModule(kTestModule, &module), S_OK);
  // With the last object gone the lock count is zero.
  EXPECT_EQ(module->CanUnloadNow(), S_OK);
  module.reset();
  FreeUnusedModules();
  EXPECT_FALSE(IsMapped(kTestModule));

  // A server lock keeps the module as an object does.
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(GetClassObject(kCounterClsid, IClassFactory::kIid, factory.PutVoid()), S_OK);
  // A lock taken through a factory that is then released still holds the module, as a live object
  // would.
  ASSERT_EQ(factory->LockServer(true), S_OK);
  factory.Reset();
  FreeUnusedModules();
  EXPECT_TRUE(IsMapped(kTestModule));
  ASSERT_EQ(GetClassObject(kCounterClsid, IClassFactory::kIid, factory.PutVoid()), S_OK);
  // A second factory gives the lock back; the balanced release lets TearDown unload the module.
  ASSERT_EQ(factory->LockServer(false), S_OK);
  factory.Reset();

  ASSERT_EQ(UnregisterModule(kTestModule), S_OK);
  // Unregistering removes the class's whole key, not just InprocServer32.
  EXPECT_EQ(reg::OpenKey(reg::HKEY_CLASSES_ROOT, ClassKey(kCounterClsid), reg::KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CreateInstance(kCounterClsid, &counter), REGDB_E_CLASSNOTREG);
}

TEST_F(ModuleTest, RegisteringTwiceLeavesOneSetOfKeys) {
  ASSERT_EQ(RegisterModule(kTestModule), S_OK);
  ASSERT_EQ(RegisterModule(kTestModule), S_OK);
  reg::HKEY key = nullptr;
  ASSERT_EQ(reg::OpenKey(reg::HKEY_CLASSES_ROOT, "CLSID", reg::KEY_READ, &key), ERROR_SUCCESS);
  reg::KeyInfo info;
  ASSERT_EQ(reg::QueryInfoKey(key, &info), ERROR_SUCCESS);
  // Only the counter class sits under CLSID, so the second registration wrote over the keys
  // instead of adding to them.
  EXPECT_EQ(info.sub_keys, 1u);
  reg::CloseKey(key);
}

TEST_F(ModuleTest, OneFileUnderTwoSpellingsIsOneModule) {
  std::shared_ptr<LoadedModule> a, b;
  ASSERT_EQ(LoadModule(kTestModule, &a), S_OK);
  // A path through .. back into the same folder: another spelling of the same file.
  auto other_spelling = kTestModule.parent_path() / ".." /
                        kTestModule.parent_path().filename() / kTestModule.filename();
  ASSERT_EQ(LoadModule(other_spelling, &b), S_OK);
  // Both spellings must yield the very same LoadedModule object.
  EXPECT_EQ(a, b);
}

TEST_F(ModuleTest, FilesThatAreNotModulesAreRefused) {
  auto text_file = home_.path() / "notes.so";
  { std::ofstream(text_file) << "just some text\n"; }
  struct Case {
    const char* what;
    std::filesystem::path file;
    HRESULT expected;
    const char* detail;
  } cases[] = {
      {"missing file", home_.path() / "missing.so", CO_E_DLLNOTFOUND, "no such file"},
      {"text file", text_file, CO_E_ERRORINDLL, "notes.so"},
      {"folder", home_.path(), CO_E_ERRORINDLL, ""},
      {"library without entry points", kPlainLibrary, CO_E_ERRORINDLL, "DllGetClassObject"},
  };
  // A folder exists but cannot be loaded, so it gets CO_E_ERRORINDLL, and its empty expected
  // detail matches any text. RegisterModule must fail with the same code as loading.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<LoadedModule> module;
    std::string detail;
    EXPECT_EQ(LoadModule(c.file, &module, &detail), c.expected);
    EXPECT_EQ(module, nullptr);
    EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
    EXPECT_EQ(RegisterModule(c.file), c.expected);
  }
  // The plain library was opened but refused, and destroying its LoadedModule closed it again.
  EXPECT_FALSE(IsMapped(kPlainLibrary));  // refused files are not kept open
}

TEST_F(ModuleTest, ClassLookupFailuresHaveTheirOwnResults) {
  // Six class ids that differ only in the last digit, one for each lookup failure.
  const Guid kNotInModule = MakeGuid("{9E8D7C6B-5A49-4837-A261-0F1E2D3C4B5A}");
  const Guid kMissingFile = MakeGuid("{9E8D7C6B-5A49-4837-A261-0F1E2D3C4B5B}");
  const Guid kRelative = MakeGuid("{9E8D7C6B-5A49-4837-A261-0F1E2D3C4B5C}");
  const Guid kNoPath = MakeGuid("{9E8D7C6B-5A49-4837-A261-0F1E2D3C4B5D}");
  const Guid kTextFile = MakeGuid("{9E8D7C6B-5A49-4837-A261-0F1E2D3C4B5E}");
  const Guid kNeverRegistered = MakeGuid("{9E8D7C6B-5A49-4837-A261-0F1E2D3C4B5F}");
  auto text_file = home_.path() / "notes.so";
  { std::ofstream(text_file) << "just some text\n"; }
  RegisterClass(kNotInModule, kTestModule.string());
  RegisterClass(kMissingFile, (home_.path() / "gone.so").string());
  // Only a bare file name, which Load takes from the current folder and never searches for.
  RegisterClass(kRelative, kTestModule.filename().string());
  RegisterClass(kNoPath, "", false);
  RegisterClass(kTextFile, text_file.string());

  struct Case {
    const char* what;
    Guid clsid;
    HRESULT expected;
  } cases[] = {
      {"class the module does not have", kNotInModule, CLASS_E_CLASSNOTAVAILABLE},
      {"module file missing", kMissingFile, CO_E_DLLNOTFOUND},
      {"relative module path", kRelative, CO_E_DLLNOTFOUND},
      {"no module path", kNoPath, REGDB_E_CLASSNOTREG},
      {"not a module", kTextFile, CO_E_ERRORINDLL},
      {"not registered", kNeverRegistered, REGDB_E_CLASSNOTREG},
  };
  // Each failure has its own code; a class with no path reads as not registered at all, and a
  // failed creation leaves the pointer null.
  for (const auto& c : cases) {
    ComPtr<ICounter> counter;
    EXPECT_EQ(CreateInstance(c.clsid, &counter), c.expected) << c.what;
    EXPECT_FALSE(counter) << c.what;
  }

  // A registry that cannot be read is not mistaken for a missing class.
  std::ofstream(home_.path() / "registry" / "HKEY_CLASSES_ROOT.hive", std::ios::trunc) << "junk";
  ComPtr<ICounter> counter;
  // A hive that cannot be read gives REGDB_E_READREGDB even for a class registered above.
  EXPECT_EQ(CreateInstance(kNotInModule, &counter), REGDB_E_READREGDB);
}

}  // namespace
}  // namespace plat::com
