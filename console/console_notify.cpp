// Data objects of items and notifications to snap-ins.
#include "console/console.h"

#include "console/result_pane.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

// Asks the item's snap-in, through its IComponentData, for a data object for the item's cookie.
// The status is E_UNEXPECTED for an unknown item or a snap-in without data, E_POINTER when the
// call succeeded but returned nothing, and otherwise the snap-in's result; the object is null
// whenever the status is a failure.
com::ComPtr<IDataObject> Console::ScopeDataObject(HScopeItem item, DataObjectType type, HRESULT* status) {
  com::ComPtr<IDataObject> object;
  const ScopeEntry* entry = FindScopeEntry(item);
  SnapinSite* site = entry ? FindSnapin(entry->snapin) : nullptr;
  HRESULT hr = E_UNEXPECTED;
  if (site && site->data) {
    const MmcCookie cookie = entry->cookie;
    hr = Call([&] { return site->data->QueryDataObject(cookie, type, object.Put()); });
    if (SUCCEEDED(hr) && !object) hr = E_POINTER;
    if (FAILED(hr)) object.Reset();
  }
  if (status) *status = hr;
  return object;
}

// Scope-item rows go to the item's own snap-in; other rows ask the result owner's component with
// the row's lparam as cookie. Unlike ScopeDataObject, a success that returns nothing comes back as
// a null object without a status.
com::ComPtr<IDataObject> Console::ResultDataObject(int row) {
  com::ComPtr<IDataObject> object;
  const ResultRow* r = result_->RowAt(row);
  if (!r) return object;
  if (r->scope_item) return ScopeDataObject(r->scope, CCT_SCOPE);
  SnapinSite* site = ResultOwner();
  if (!site || !site->component) return object;
  const LParam cookie = r->lparam;
  HRESULT hr = Call([&] { return site->component->QueryDataObject(cookie, CCT_RESULT, object.Put()); });
  if (FAILED(hr)) object.Reset();
  return object;
}

HRESULT Console::NotifyComponent(SnapinSite& site, IDataObject* object, NotifyType event,
                                 LParam arg, LParam param) {
  // A snap-in without a component gets no notification; E_UNEXPECTED tells the caller.
  if (!site.component) return E_UNEXPECTED;
  com::ComPtr<IComponent> component = site.component;  // kept while the snap-in runs
  return Call([&] { return component->Notify(object, event, arg, param); });
}

HRESULT Console::NotifyData(SnapinSite& site, IDataObject* object, NotifyType event, LParam arg,
                            LParam param) {
  if (!site.data) return E_UNEXPECTED;
  com::ComPtr<IComponentData> data = site.data;
  return Call([&] { return data->Notify(object, event, arg, param); });
}

// Always S_OK to the caller; the component's own answer is dropped.
HRESULT Console::UpdateAllViews(SnapinSite& site, IDataObject* object, LParam data, std::intptr_t hint) {
  // One view per console: its component hears of the change.
  NotifyComponent(site, object, MMCN_VIEW_CHANGE, data, hint);
  return S_OK;
}

// A scope change goes to the snap-in's IComponentData with arg 1, a result change to its
// IComponent with arg 0, both without a data object. Afterwards the snap-in's scope items with
// text callbacks and every result row, whatever snap-in it belongs to, are updated.
void Console::PropertyChanged(int snapin_id, bool scope, LParam param) {
  SnapinSite* site = FindSnapin(snapin_id);
  if (!site) return;
  if (scope) {
    NotifyData(*site, nullptr, MMCN_PROPERTY_CHANGE, 1, param);
  } else {
    NotifyComponent(*site, nullptr, MMCN_PROPERTY_CHANGE, 0, param);
  }
  // Texts may have changed with the properties.
  for (auto& [item, entry] : scope_)
    if (entry.snapin == snapin_id && entry.text_callback) RefreshScopeText(item);
  for (int i = 0; i < static_cast<int>(result_->rows().size()); ++i)
    result_->UpdateItem(result_->rows()[i].id);
}

}  // namespace mconsole
