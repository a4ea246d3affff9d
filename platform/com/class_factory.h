#pragma once
// The class object of a class T with a default constructor, and the table a module's
// DllGetClassObject answers from.
#include <mutex>
#include <vector>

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

  // For ClassEntry::create.
  static HRESULT Create(IUnknown** object) {
    return CreateComObject<ClassFactory>(IUnknown::kIid, reinterpret_cast<void**>(object));
  }
};

struct ClassEntry {
  Guid clsid;
  HRESULT (*create)(IUnknown** class_object);  // e.g. &ClassFactory<T>::Create
};

// The module's creatable classes. Each class object is made on its first request (two first
// requests at once still make one) and kept until Clear or the table's end.
class ClassTable {
 public:
  explicit ClassTable(std::vector<ClassEntry> entries);
  ~ClassTable();
  ClassTable(const ClassTable&) = delete;
  ClassTable& operator=(const ClassTable&) = delete;

  // E_POINTER for a null out-pointer; CLASS_E_CLASSNOTAVAILABLE for a class not in the table.
  HRESULT GetClassObject(const Guid& clsid, const Guid& iid, void** object);
  // Releases the class objects (the module's end).
  void Clear();

 private:
  std::mutex mutex_;
  std::vector<ClassEntry> entries_;
  std::vector<ComPtr<IUnknown>> objects_;  // parallel to entries_
};

}  // namespace plat::com
