/*
 * Implements the console object handed to a snap-in's component data and component. Each instance
 * holds the shared link and one snap-in id. Each call looks up the console through the link and
 * the site by id, fails with E_UNEXPECTED once either is gone, and then forwards to a Console
 * method with that site. Header and result data requests are answered by the result pane's object
 * rather than this one. Several methods null their out pointer before the site check, so a failed
 * call leaves it null.
 */
#include "console/console_api.h"

#include "console/console.h"
#include "console/console_verbs.h"
#include "console/image_list_object.h"
#include "console/result_pane.h"
#include "platform/base/text.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

// Every call needs the console and this snap-in's place in it.
#define NEED_SITE()                                      \
  Console* console = link_->console;                     \
  SnapinSite* site = console ? console->FindSnapin(snapin_id_) : nullptr; \
  if (!site) return E_UNEXPECTED

// Only the header and result data interfaces are redirected; every other id goes to this object's
// own interfaces.
HRESULT ConsoleApi::QueryInterface(const Guid& iid, void** object) {
  if (object && (iid == IHeaderCtrl::kIid || iid == IResultData::kIid)) {
    *object = nullptr;
    Console* console = link_->console;
    // Once the console is gone this gives E_NOINTERFACE, with *object already nulled.
    return console ? console->result_pane()->QueryInterface(iid, object) : E_NOINTERFACE;
  }
  return com::ComObject<IConsole2, IConsoleNameSpace2>::QueryInterface(iid, object);
}

HRESULT ConsoleApi::SetHeader(IHeaderCtrl*) {
  // Succeeds only while the snap-in is still in the console; the header itself is ignored.
  NEED_SITE();
  return S_OK;  // the result pane is its own header
}

HRESULT ConsoleApi::SetToolbar(com::IUnknown*) {
  NEED_SITE();
  return S_OK;
}

HRESULT ConsoleApi::QueryResultView(com::IUnknown** view) {
  if (!view) return E_POINTER;
  *view = nullptr;
  NEED_SITE();
  // Hands out the result pane's IUnknown as the result view.
  return console->result_pane()->QueryInterface(com::IUnknown::kIid, reinterpret_cast<void**>(view));
}

HRESULT ConsoleApi::QueryScopeImageList(IImageList** images) {
  if (!images) return E_POINTER;
  *images = nullptr;
  NEED_SITE();
  // Each snap-in gets its own scope image list object, created on first use over the shared tree
  // images.
  ImageListObject* list = console->ScopeImagesFor(*site);
  return list ? list->QueryInterface(IImageList::kIid, reinterpret_cast<void**>(images)) : E_UNEXPECTED;
}

HRESULT ConsoleApi::QueryResultImageList(IImageList** images) {
  if (!images) return E_POINTER;
  *images = nullptr;
  NEED_SITE();
  return console->result_pane()->images()->QueryInterface(IImageList::kIid,
                                                          reinterpret_cast<void**>(images));
}

HRESULT ConsoleApi::UpdateAllViews(IDataObject* object, LParam data, std::intptr_t hint) {
  NEED_SITE();
  return console->UpdateAllViews(*site, object, data, hint);
}

HRESULT ConsoleApi::MessageBox(const char16_t* text, const char16_t* title, std::uint32_t style,
                               int* result) {
  NEED_SITE();
  const int pressed = console->ShowMessage(text ? text : u"", title ? title : u"", style);
  if (result) *result = pressed;
  // A ShowMessage result of 0 is reported as E_FAIL, though *result is still written.
  return pressed == 0 ? E_FAIL : S_OK;
}

HRESULT ConsoleApi::QueryConsoleVerb(IConsoleVerb** verb) {
  if (!verb) return E_POINTER;
  *verb = nullptr;
  NEED_SITE();
  return console->verbs()->QueryInterface(IConsoleVerb::kIid, reinterpret_cast<void**>(verb));
}

HRESULT ConsoleApi::SelectScopeItem(HScopeItem item) {
  NEED_SITE();
  return console->SelectScopeItem(item);
}

HRESULT ConsoleApi::GetMainWindow(ui::Hwnd* window) {
  if (!window) return E_POINTER;
  // The handle is written only after the site resolves.
  NEED_SITE();
  *window = console->window().hwnd();
  return S_OK;
}

HRESULT ConsoleApi::Expand(HScopeItem item, bool expand) {
  NEED_SITE();
  return console->ExpandScopeItem(item, expand);
}

HRESULT ConsoleApi::SetStatusText(const char16_t* text) {
  NEED_SITE();
  // A null text clears the status bar.
  console->SetStatusText(text ? Utf16ToUtf8(text) : std::string());
  return S_OK;
}

HRESULT ConsoleApi::InsertItem(ScopeDataItem* item) {
  if (!item) return E_POINTER;
  NEED_SITE();
  return console->InsertScopeItem(*site, item);
}

HRESULT ConsoleApi::DeleteItem(HScopeItem item, bool delete_this) {
  NEED_SITE();
  return console->DeleteScopeItem(*site, item, delete_this);
}

HRESULT ConsoleApi::SetItem(ScopeDataItem* item) {
  if (!item) return E_POINTER;
  NEED_SITE();
  return console->SetScopeItem(*site, item);
}

HRESULT ConsoleApi::GetItem(ScopeDataItem* item) {
  if (!item) return E_POINTER;
  NEED_SITE();
  return console->GetScopeItem(*site, item);
}

HRESULT ConsoleApi::GetChildItem(HScopeItem item, HScopeItem* child, MmcCookie* cookie) {
  NEED_SITE();
  // The three navigation calls share RelativeScopeItem and differ only in the relation kChild,
  // kNext or kParent.
  return console->RelativeScopeItem(*site, item, kChild, child, cookie);
}

HRESULT ConsoleApi::GetNextItem(HScopeItem item, HScopeItem* next, MmcCookie* cookie) {
  NEED_SITE();
  return console->RelativeScopeItem(*site, item, kNext, next, cookie);
}

HRESULT ConsoleApi::GetParentItem(HScopeItem item, HScopeItem* parent, MmcCookie* cookie) {
  NEED_SITE();
  return console->RelativeScopeItem(*site, item, kParent, parent, cookie);
}

}  // namespace mconsole
