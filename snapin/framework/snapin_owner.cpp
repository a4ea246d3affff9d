/*
 * Finds the console, the header or the tree rebuild behind an owner by asking it for ISnapInOwner.
 * Anything that does not answer that interface gives E_FAIL.
 */
#include "snapin/framework/snapin_owner.h"

using namespace plat;
using namespace plat::mmc;

HRESULT ConsoleOfOwner(com::IUnknown* owner, com::ComPtr<IConsole>* console) {
  if (!console) return E_POINTER;
  // The console is emptied first, so every failure leaves the caller without one.
  console->Reset();
  com::ComPtr<ISnapInOwner> known;
  if (!owner || FAILED(owner->QueryInterface(ISnapInOwner::kIid, known.PutVoid())) || !known) return E_FAIL;
  HRESULT hr = known->GetOwnerConsole(console->Put());
  return FAILED(hr) || !*console ? E_FAIL : S_OK;
}

HRESULT RebuildTreeOfOwner(com::IUnknown* owner) {
  com::ComPtr<ISnapInOwner> known;
  if (!owner || FAILED(owner->QueryInterface(ISnapInOwner::kIid, known.PutVoid())) || !known) return E_FAIL;
  return known->RebuildTree();
}

HRESULT ConsoleForNotify(IComponentData* componentData, IComponent* component, com::ComPtr<IConsole>* console,
                         com::ComPtr<IHeaderCtrl>* header) {
  if (!console) return E_POINTER;
  // The snap-in object takes precedence, and header is then left untouched.
  if (componentData) return ConsoleOfOwner(componentData, console);
  HRESULT hr = ConsoleOfOwner(component, console);
  if (SUCCEEDED(hr) && header) {
    com::ComPtr<ISnapInOwner> owner;
    header->Reset();
    // A failed header request is ignored: the result still reports the console's success, and
    // header may stay empty.
    if (SUCCEEDED(component->QueryInterface(ISnapInOwner::kIid, owner.PutVoid())) && owner)
      owner->GetOwnerHeader(header->Put());
  }
  return hr;
}
