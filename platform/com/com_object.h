#pragma once
// The implementation side of an object: reference count, QueryInterface over the interfaces the
// class lists once, and the module lock count.
//
//   class Counter : public ComObject<ICounter, IPersist> { ... };
//   ComPtr<ICounter> c = MakeComObject<Counter>();
#include <atomic>
#include <new>
#include <utility>

#include "platform/com/com_ptr.h"
#include "platform/com/module_lock.h"
#include "platform/com/unknown.h"

namespace plat::com {

// Whether an object keeps its module loaded. Class objects do not: a module holds on to its own
// class objects and could never unload if they counted.
enum class ModuleCount { kCounted, kNotCounted };

template <ModuleCount kCount, typename First, typename... Rest>
class ComObjectBase : public First, public Rest... {
 public:
  HRESULT QueryInterface(const Guid& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    void* found = nullptr;
    if (iid == IUnknown::kIid) {
      found = static_cast<IUnknown*>(static_cast<First*>(this));
    } else {
      found = Find<First>(iid);
      ((found = found ? found : Find<Rest>(iid)), ...);
    }
    if (!found) return E_NOINTERFACE;
    AddRef();
    *object = found;
    return S_OK;
  }

  std::uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

  std::uint32_t Release() override {
    std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObjectBase() {
    if constexpr (kCount == ModuleCount::kCounted) ModuleAddRef();
  }
  virtual ~ComObjectBase() {
    if constexpr (kCount == ModuleCount::kCounted) ModuleRelease();
  }
  ComObjectBase(const ComObjectBase&) = delete;
  ComObjectBase& operator=(const ComObjectBase&) = delete;

 private:
  // The interface I (or one it extends) as the object's pointer of that type.
  template <typename I>
  void* Find(const Guid& iid) {
    return Match<I>(static_cast<I*>(this), iid);
  }
  template <typename I>
  static void* Match(I* p, const Guid& iid) {
    if (iid == I::kIid) return p;
    if constexpr (requires { typename I::BaseInterface; })
      return Match<typename I::BaseInterface>(p, iid);
    return nullptr;
  }

  std::atomic<std::uint32_t> refs_{0};
};

template <typename... Interfaces>
using ComObject = ComObjectBase<ModuleCount::kCounted, Interfaces...>;

// A new object, owned by the returned pointer. Throws what T's constructor throws.
template <typename T, typename... Args>
ComPtr<T> MakeComObject(Args&&... args) {
  return ComPtr<T>(new T(std::forward<Args>(args)...));
}

// A new object's interface `iid` for a caller's out-parameter; never throws.
template <typename T, typename... Args>
HRESULT CreateComObject(const Guid& iid, void** object, Args&&... args) noexcept {
  if (!object) return E_POINTER;
  *object = nullptr;
  try {
    ComPtr<T> created = MakeComObject<T>(std::forward<Args>(args)...);
    return created->QueryInterface(iid, object);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace plat::com
