/*
 * Keeps one class object per entry, made on its first request and looked up by clsid under a
 * mutex, and hands out interfaces of it; Clear drops them all.
 */
#include "platform/com/class_table.h"

namespace plat::com {

// objects_ is declared after entries_, so entries_ is already filled when its size is used to size
// objects_.
ClassTable::ClassTable(std::vector<ClassEntry> entries)
    : entries_(std::move(entries)), objects_(entries_.size()) {}

ClassTable::~ClassTable() { Clear(); }

HRESULT ClassTable::GetClassObject(const Guid& clsid, const Guid& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ComPtr<IUnknown> class_object;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    std::size_t i = 0;
    while (i < entries_.size() && entries_[i].clsid != clsid) ++i;
    if (i == entries_.size()) return CLASS_E_CLASSNOTAVAILABLE;
    if (!objects_[i]) {
      if (HRESULT hr = entries_[i].create(objects_[i].Put()); FAILED(hr)) return hr;
    }
    // A reference is taken under the lock and QueryInterface runs after the lock is released, so a
    // concurrent Clear cannot free the object while it is in use.
    class_object = objects_[i];
  }
  return class_object->QueryInterface(iid, object);
}

void ClassTable::Clear() {
  // The objects move here and are released when this vector goes out of scope, after the lock is
  // released.
  std::vector<ComPtr<IUnknown>> released;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto& o : objects_) released.push_back(std::move(o));
    objects_.assign(entries_.size(), nullptr);
  }
}

}  // namespace plat::com
