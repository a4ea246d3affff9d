/*
 * Collects property pages from a snap-in and runs them as one modal sheet or wizard.
 * CreatePropertySheet must come first, saving the title, the mode and the data object.
 * AddPrimaryPages then asks the snap-in's IExtendPropertySheet to add pages through AddPage. Show
 * hands the pages to the sheet, runs it and frees the notify handle.
 */
#include "console/sheet_provider.h"

#include "platform/base/text.h"
#include "platform/mmc/property_change.h"
#include "platform/mmc/snapin_interfaces.h"
#include "platform/ui/property_sheet.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

SheetProvider::~SheetProvider() { FreeHandle(); }

void SheetProvider::FreeHandle() {
  if (handle_) MMCFreeNotifyHandle(handle_);
  handle_ = 0;
}

HRESULT SheetProvider::CreatePropertySheet(const char16_t* title, bool property_sheet, MmcCookie,
                                           IDataObject* object, std::uint32_t) {
  if (started_) return E_UNEXPECTED;
  started_ = true;
  title_ = title ? Utf16ToUtf8(title) : std::string();
  wizard_ = !property_sheet;
  object_ = com::ComPtr<IDataObject>(object);
  return S_OK;
}

HRESULT SheetProvider::FindPropertySheet(MmcCookie, IComponent*, IDataObject*) {
  return S_FALSE;  // sheets are modal: none is ever open when this is asked
}

HRESULT SheetProvider::AddPrimaryPages(com::IUnknown* snapin, bool create_handle, ui::Hwnd,
                                       bool scope_pane) {
  if (!started_ || !snapin) return E_UNEXPECTED;
  com::ComPtr<IExtendPropertySheet> extension;
  HRESULT hr = snapin->QueryInterface(IExtendPropertySheet::kIid, extension.PutVoid());
  if (FAILED(hr)) return hr;
  // Any handle left from an earlier call is released before a new one is made, so at most one is
  // held at a time.
  FreeHandle();
  if (create_handle) {
    // The callback keeps its own copy of the function and the pane flag, not a reference to this
    // object.
    auto changed = changed_;
    handle_ = CreateNotifyHandle([changed, scope_pane](LParam param) {
      if (changed) changed(scope_pane, param);
    });
  }
  try {
    return extension->CreatePropertyPages(this, handle_, object_.Get());
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT SheetProvider::AddPage(HPropSheetPage page) {
  if (!page) return E_INVALIDARG;
  for (auto& p : pages_)
    if (p.get() == page) return E_INVALIDARG;
  pages_.emplace_back(page);
  return S_OK;
}

HRESULT SheetProvider::RemovePage(HPropSheetPage page) {
  for (auto it = pages_.begin(); it != pages_.end(); ++it) {
    if (it->get() == page) {
      pages_.erase(it);
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

HRESULT SheetProvider::Show(ui::Hwnd parent, int page) {
  if (!started_) return E_UNEXPECTED;
  if (pages_.empty()) return E_UNEXPECTED;
  std::uint32_t flags = wizard_ ? ui::sheet_flags::kWizard | ui::sheet_flags::kWizardHasFinish : 0;
  ui::PropertySheet sheet(title_, flags);
  for (auto& p : pages_) sheet.AddPage(std::move(p));
  // The pages now belong to the sheet. With none left, a second Show returns E_UNEXPECTED.
  pages_.clear();
  // Page 0 is the sheet's default, so only indexes 1 to count-1 are applied; asking for page 5 of
  // three pages is ignored.
  if (page > 0 && page < sheet.page_count()) sheet.SetStartPage(page);
  result_ = sheet.DoModal(parent);
  FreeHandle();
  if (result_ == ui::kModalFailed) return E_FAIL;
  return result_ == 1 ? S_OK : S_FALSE;
}

}  // namespace mconsole
