// The module file that serves the Group Policy object by class id. The objects themselves live
// in the component's library; this file only hands out their class object.
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/module_entry.h"
#include "platform/com/module_lock.h"
#include "platform/grouppolicy/group_policy_object.h"

namespace {

using namespace plat;

class GroupPolicyFactory
    : public com::ComObjectBase<com::ModuleCount::kNotCounted, com::IClassFactory> {
 public:
  HRESULT CreateInstance(com::IUnknown* outer, const Guid& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return gp::CreateGroupPolicyObject(iid, object);
  }
  HRESULT LockServer(bool lock) override {
    if (lock) {
      com::ModuleAddRef();
      return S_OK;
    }
    return com::ModuleRelease() ? S_OK : E_UNEXPECTED;
  }
  static HRESULT Create(com::IUnknown** object) {
    return com::CreateComObject<GroupPolicyFactory>(com::IUnknown::kIid,
                                                    reinterpret_cast<void**>(object));
  }
};

com::ClassTable g_classes({{gp::kClsidGroupPolicyObject, &GroupPolicyFactory::Create}});

}  // namespace

HRESULT DllGetClassObject(const plat::Guid& clsid, const plat::Guid& iid, void** object) {
  return g_classes.GetClassObject(clsid, iid, object);
}

// Server locks count here, live objects in the component's library.
HRESULT DllCanUnloadNow() {
  return plat::com::ModuleCanUnloadNow() == S_OK && plat::gp::GroupPolicyCanUnloadNow() == S_OK
             ? S_OK
             : S_FALSE;
}

HRESULT DllRegisterServer() {
  return plat::gp::RegisterGroupPolicyClass(
      plat::com::ModuleFileOf(reinterpret_cast<const void*>(&DllRegisterServer)));
}

HRESULT DllUnregisterServer() { return plat::gp::UnregisterGroupPolicyClass(); }
