#pragma once
// The interfaces and class of the test module, shared by the module and the tests.
#include "platform/com/unknown.h"

namespace plat::com::test {

inline constexpr Guid kCounterClsid = MakeGuid("{6F1C2A7E-3B9D-4E51-A0C8-2D7E5B9F1A34}");

struct ICounter : IUnknown {
  static constexpr Guid kIid = MakeGuid("{0C7B8E21-94D3-4A6F-B5E2-71F0A3C9D846}");
  virtual int Increment() = 0;
  virtual int Value() = 0;

 protected:
  ~ICounter() = default;
};

struct INamed : IUnknown {
  static constexpr Guid kIid = MakeGuid("{A2E4D6F8-1B3C-4D5E-9F70-8192A3B4C5D6}");
  // The object's name in task memory; the caller frees it with TaskMemFree.
  virtual HRESULT GetName(char16_t** name) = 0;

 protected:
  ~INamed() = default;
};

}  // namespace plat::com::test
