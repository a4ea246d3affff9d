#pragma once
// The table of a module's creatable classes, which its DllGetClassObject answers from.
#include <mutex>
#include <vector>

#include "platform/com/com_ptr.h"

namespace plat::com {

struct ClassEntry {
  Guid clsid;
  HRESULT (*create)(IUnknown** class_object);  // e.g. &ClassFactory<T>::Create (class_factory.h)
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
