#pragma once
// Owners: node operations receive the object the console called (the snap-in object or a
// view's component) as their owner; a node that needs the console asks the owner for it.
#include "platform/com/com_ptr.h"
#include "platform/mmc/snapin_interfaces.h"

// What the snap-in object and the component answer besides the console's interfaces.
struct ISnapInOwner : plat::com::IUnknown {
  static constexpr plat::Guid kIid = plat::MakeGuid("{9B83687E-8540-4EE7-A4E5-8BE700774F01}");

  // The snap-in object's console, or the console of the component's view.
  virtual HRESULT GetOwnerConsole(plat::mmc::IConsole** console) = 0;
  // The header of the component's view; E_FAIL for the snap-in object.
  virtual HRESULT GetOwnerHeader(plat::mmc::IHeaderCtrl** header) = 0;
  // Builds the tree below the root again, as the root's refresh does: for a change that shows
  // in many places of the tree (a GPO deleted with all its links). E_NOTIMPL without a tree.
  virtual HRESULT RebuildTree() { return E_NOTIMPL; }

 protected:
  ~ISnapInOwner() = default;
};

// The console of an owner; E_FAIL for an owner of any other kind, or one without a console.
HRESULT ConsoleOfOwner(plat::com::IUnknown* owner, plat::com::ComPtr<plat::mmc::IConsole>* console);

// Asks the owner to rebuild the tree below the root; E_FAIL for an owner of any other kind.
HRESULT RebuildTreeOfOwner(plat::com::IUnknown* owner);

// Another interface of the owner's console (IConsole2, IConsoleNameSpace2, ...).
template <typename I>
HRESULT ConsoleOfOwner(plat::com::IUnknown* owner, plat::com::ComPtr<I>* out) {
  plat::com::ComPtr<plat::mmc::IConsole> console;
  HRESULT hr = ConsoleOfOwner(owner, &console);
  if (FAILED(hr)) return hr;
  hr = console.As(out);
  return FAILED(hr) || !*out ? E_FAIL : S_OK;
}

// The console a node's Notify works with: the snap-in object's when it passed the event on,
// else the component's, whose header comes along (header may be null).
HRESULT ConsoleForNotify(plat::mmc::IComponentData* componentData, plat::mmc::IComponent* component,
                         plat::com::ComPtr<plat::mmc::IConsole>* console,
                         plat::com::ComPtr<plat::mmc::IHeaderCtrl>* header = nullptr);
