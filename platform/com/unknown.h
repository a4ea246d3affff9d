#pragma once
// The root of every interface, and the class-object interface. An interface is a struct of pure
// virtual functions deriving from IUnknown with its interface id in `kIid`; an interface that
// extends another names it as `BaseInterface`, so that QueryInterface answers for both.
#include <cstdint>

#include "platform/base/guid.h"
#include "platform/base/status.h"

namespace plat::com {

using plat::Guid;

struct IUnknown {
  static constexpr Guid kIid = MakeGuid("{00000000-0000-0000-C000-000000000046}");

  // Hands out another interface of the same object (with a reference), or E_NOINTERFACE.
  // Asking any interface for IUnknown always gives the same pointer: the object's identity.
  virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;  // objects end through Release, never through delete on an interface
};

struct IClassFactory : IUnknown {
  static constexpr Guid kIid = MakeGuid("{00000001-0000-0000-C000-000000000046}");

  // Creates an object of the factory's class and returns its interface `iid`. Aggregation is
  // not supported: a non-null outer gives CLASS_E_NOAGGREGATION.
  virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
  // Keeps the module loaded (lock) or lets it go again (unlock), as a live object would.
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

}  // namespace plat::com
