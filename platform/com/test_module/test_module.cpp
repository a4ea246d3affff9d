// A module for the tests of module loading: one class, Counter, registered under
// HKEY_CLASSES_ROOT\CLSID by DllRegisterServer.
#include "platform/com/class_factory.h"
#include "platform/com/class_table.h"
#include "platform/com/module_entry.h"
#include "platform/com/task_memory.h"
#include "platform/com/test_module/test_counter.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_values.h"

namespace plat::com::test {
namespace {

class Counter : public ComObject<ICounter, INamed> {
 public:
  // Each instance counts from zero, and Increment returns the new value, so the first call gives
  // 1.
  int Increment() override { return ++value_; }
  int Value() override { return value_; }
  HRESULT GetName(char16_t** name) override {
    if (!name) return E_POINTER;
    *name = TaskMemString(u"Counter \u00E9");
    // TaskMemString gives null only when memory runs out, which is reported as E_OUTOFMEMORY.
    return *name ? S_OK : E_OUTOFMEMORY;
  }

 private:
  int value_ = 0;
};

// The module's single class. DllGetClassObject looks clsids up here, and objects are built through
// ClassFactory<Counter>::Create.
ClassTable g_classes({{kCounterClsid, &ClassFactory<Counter>::Create}});

std::string ClassKey() { return "CLSID\\" + kCounterClsid.ToString(); }

}  // namespace
}  // namespace plat::com::test

using namespace plat;

HRESULT DllGetClassObject(const Guid& clsid, const Guid& iid, void** object) {
  return com::test::g_classes.GetClassObject(clsid, iid, object);
}

HRESULT DllCanUnloadNow() { return com::ModuleCanUnloadNow(); }

HRESULT DllRegisterServer() {
  // The address of one of this module's own functions locates the file it was loaded from. That
  // file becomes the InprocServer32 default value.
  auto module = com::ModuleFileOf(reinterpret_cast<const void*>(&DllRegisterServer));
  // The class key is deleted first so each registration starts from a clean key. The result is
  // ignored, since the key may not exist yet.
  reg::DeleteTree(reg::HKEY_CLASSES_ROOT, com::test::ClassKey());
  reg::HKEY key = nullptr;
  std::uint32_t error = reg::CreateKey(reg::HKEY_CLASSES_ROOT,
                                       com::test::ClassKey() + "\\InprocServer32", "", 0,
                                       reg::KEY_ALL_ACCESS, &key, nullptr);
  // Each step runs only while the earlier ones succeeded, so error holds the first failure, and
  // any failure is reported as SELFREG_E_CLASS.
  if (error == ERROR_SUCCESS) error = reg::SetString(key, "", module.string());
  if (error == ERROR_SUCCESS) error = reg::SetString(key, "ThreadingModel", "Apartment");
  reg::CloseKey(key);
  return error == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT DllUnregisterServer() {
  std::uint32_t error = reg::DeleteTree(reg::HKEY_CLASSES_ROOT, com::test::ClassKey());
  // A class key that is already gone counts as unregistered, so unregistering twice succeeds.
  return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}
