#pragma once
// One snap-in in the console: its objects, the console objects handed to it, and its static
// node. Every call into the snap-in goes through Call, which turns an exception escaping the
// snap-in into E_UNEXPECTED so that no fault of a snap-in takes the console down.
#include <string>

#include "platform/base/guid.h"
#include "platform/com/com_ptr.h"
#include "platform/mmc/snapin_interfaces.h"

namespace mconsole {

class ConsoleApi;

struct SnapinSite {
  int id = 0;  // unique within the console
  plat::Guid clsid;
  std::string name;
  plat::com::ComPtr<plat::mmc::IComponentData> data;
  plat::com::ComPtr<plat::mmc::IComponent> component;
  plat::com::ComPtr<ConsoleApi> data_console;       // given to IComponentData::Initialize
  plat::com::ComPtr<ConsoleApi> component_console;  // given to IComponent::Initialize
  plat::com::ComPtr<plat::mmc::IExtendControlbar> controlbar;
  plat::mmc::HScopeItem static_item = 0;
};

template <class Fn>
HRESULT Call(Fn&& fn) noexcept {
  try {
    return fn();
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace mconsole
