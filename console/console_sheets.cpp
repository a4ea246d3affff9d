// Property sheets of items and the snap-in manager's wizard.
#include "console/console.h"

#include "console/result_pane.h"
#include "console/sheet_provider.h"
#include "platform/base/text.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

// Returns true only when a sheet was actually shown and Show returned S_OK. A missing interface, a
// QueryPagesFor result other than S_OK, failed page creation or zero pages all give false.
bool Console::ShowProperties(SnapinSite& site, com::IUnknown* extension, IDataObject* object,
                             MmcCookie cookie, bool scope, const std::string& title) {
  com::ComPtr<IExtendPropertySheet> sheet;
  if (!extension || !object ||
      FAILED(extension->QueryInterface(IExtendPropertySheet::kIid, sheet.PutVoid())))
    return false;
  if (Call([&] { return sheet->QueryPagesFor(object); }) != S_OK) return false;
  const int id = site.id;
  auto provider = com::MakeComObject<SheetProvider>(
      [this, id](bool scope_item, LParam param) { PropertyChanged(id, scope_item, param); });
  provider->CreatePropertySheet(Utf8ToUtf16(title).c_str(), true, cookie, object, 0);
  const HRESULT hr = provider->AddPrimaryPages(extension, true, main_.hwnd(), scope);
  if (FAILED(hr)) {
    // Only a failure to add pages is reported. The other false results are silent.
    ReportFailure(&site, "show the properties of \"" + title + "\"", hr);
    return false;
  }
  if (provider->page_count() == 0) return false;
  return provider->Show(main_.hwnd(), 0) == S_OK;
}

void Console::ShowActiveProperties() {
  // Works from a copy of menu_. For a scope item the title and cookie come from its entry. For a
  // result row they come from the list text and the row's lparam. A missing row leaves an empty
  // title and cookie 0.
  ActiveMenu menu = menu_;
  SnapinSite* site = FindSnapin(menu.snapin);
  if (!site) return;
  std::string title;
  MmcCookie cookie = 0;
  if (menu.scope) {
    const ScopeEntry* entry = FindScopeEntry(menu.item);
    if (!entry) return;
    title = ScopeText(menu.item);
    cookie = entry->cookie;
  } else if (const ResultRow* row = result_->RowAt(menu.row)) {
    title = main_.list() ? main_.list()->ItemText(menu.row) : std::string();
    cookie = row->lparam;
  }
  ShowProperties(*site, menu.extension.Get(), menu.object.Get(), cookie, menu.scope, title);
}

void Console::ShowPropertiesOf(HScopeItem item) {
  // Properties open only when the selection succeeded and the item is still the selected one
  // afterwards.
  if (SelectScopeItem(item) == S_OK && selected_ == item) ShowActiveProperties();
}

HRESULT Console::RunSnapinManagerWizard(SnapinSite& site) {
  com::ComPtr<IExtendPropertySheet> sheet;
  // A snap-in without property pages, a data object or pages for the snap-in manager gives S_OK,
  // since there is nothing to ask.
  if (FAILED(site.data.As(&sheet)) || !sheet) return S_OK;  // nothing to ask
  com::ComPtr<IDataObject> object;
  HRESULT hr = Call([&] { return site.data->QueryDataObject(0, CCT_SNAPIN_MANAGER, object.Put()); });
  if (FAILED(hr) || !object) return S_OK;
  if (Call([&] { return sheet->QueryPagesFor(object.Get()); }) != S_OK) return S_OK;
  auto provider = com::MakeComObject<SheetProvider>(nullptr);
  provider->CreatePropertySheet(Utf8ToUtf16(site.name).c_str(), false, 0, object.Get(), 0);
  hr = provider->AddPrimaryPages(site.data.Get(), false, main_.hwnd(), true);
  if (FAILED(hr)) return hr;
  if (provider->page_count() == 0) return S_OK;
  hr = provider->Show(main_.hwnd(), 0);
  // S_OK stays S_OK, failures are passed on, and any other success code from Show becomes S_FALSE.
  return hr == S_OK ? S_OK : FAILED(hr) ? hr : S_FALSE;
}

}  // namespace mconsole
