#pragma once
// The class object of a class T with a default constructor.
#include "platform/com/com_object.h"

namespace plat::com {

template <typename T>
class ClassFactory : public ComObjectBase<ModuleCount::kNotCounted, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateComObject<T>(iid, object);
  }

  HRESULT LockServer(bool lock) override {
    if (lock) {
      ModuleAddRef();
      return S_OK;
    }
    return ModuleRelease() ? S_OK : E_UNEXPECTED;
  }

  // For ClassEntry::create (class_table.h).
  static HRESULT Create(IUnknown** object) {
    return CreateComObject<ClassFactory>(IUnknown::kIid, reinterpret_cast<void**>(object));
  }
};

}  // namespace plat::com
