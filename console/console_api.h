/*
 * Declares the COM object a snap-in receives as its console, one class answering both IConsole2
 * and IConsoleNameSpace2 on top of plat::com::ComObject. Each instance carries a shared
 * ConsoleLink and the id of the snap-in it serves, so each call it answers can be tied back to the
 * console that made it and to that snap-in. The one-argument Expand forwards to Expand(item,
 * true), and IsTaskpadViewPreferred answers S_OK on its own without consulting the console.
 */
#pragma once
// The console as a snap-in sees it: IConsole2 and IConsoleNameSpace2, one object per snap-in
// object and per component.
#include "console/console_link.h"
#include "platform/com/com_object.h"
#include "platform/mmc/console_interfaces.h"

namespace mconsole {

class ConsoleApi : public plat::com::ComObject<plat::mmc::IConsole2, plat::mmc::IConsoleNameSpace2> {
 public:
  // The link is taken by value and moved in, so the object shares ownership of the link with the
  // console and with any other objects handed out over it; snapin_id is stored as given,
  // unchecked.
  ConsoleApi(ConsoleLinkPtr link, int snapin_id) : link_(std::move(link)), snapin_id_(snapin_id) {}

  // The result pane's IResultData and IHeaderCtrl are reached through the console too, as
  // snap-ins expect.
  HRESULT QueryInterface(const plat::Guid& iid, void** object) override;

  // IConsole / IConsole2
  HRESULT SetHeader(plat::mmc::IHeaderCtrl* header) override;
  HRESULT SetToolbar(plat::com::IUnknown* toolbar) override;
  HRESULT QueryResultView(plat::com::IUnknown** view) override;
  HRESULT QueryScopeImageList(plat::mmc::IImageList** images) override;
  HRESULT QueryResultImageList(plat::mmc::IImageList** images) override;
  HRESULT UpdateAllViews(plat::mmc::IDataObject* object, plat::mmc::LParam data,
                         std::intptr_t hint) override;
  HRESULT MessageBox(const char16_t* text, const char16_t* title, std::uint32_t style,
                     int* result) override;
  HRESULT QueryConsoleVerb(plat::mmc::IConsoleVerb** verb) override;
  HRESULT SelectScopeItem(plat::mmc::HScopeItem item) override;
  HRESULT GetMainWindow(plat::ui::Hwnd* window) override;
  HRESULT Expand(plat::mmc::HScopeItem item, bool expand) override;
  HRESULT IsTaskpadViewPreferred() override { return S_OK; }
  HRESULT SetStatusText(const char16_t* text) override;

  // IConsoleNameSpace / IConsoleNameSpace2
  HRESULT InsertItem(plat::mmc::ScopeDataItem* item) override;
  HRESULT DeleteItem(plat::mmc::HScopeItem item, bool delete_this) override;
  HRESULT SetItem(plat::mmc::ScopeDataItem* item) override;
  HRESULT GetItem(plat::mmc::ScopeDataItem* item) override;
  HRESULT GetChildItem(plat::mmc::HScopeItem item, plat::mmc::HScopeItem* child,
                       plat::mmc::MmcCookie* cookie) override;
  HRESULT GetNextItem(plat::mmc::HScopeItem item, plat::mmc::HScopeItem* next,
                      plat::mmc::MmcCookie* cookie) override;
  HRESULT GetParentItem(plat::mmc::HScopeItem item, plat::mmc::HScopeItem* parent,
                        plat::mmc::MmcCookie* cookie) override;
  // The IConsoleNameSpace form always expands; collapsing needs the two-argument form above.
  HRESULT Expand(plat::mmc::HScopeItem item) override { return Expand(item, true); }

  // Which relative RelativeScopeItem finds.
  enum Relation { kChild, kNext, kParent };

 private:
  ConsoleLinkPtr link_;
  int snapin_id_;
};

}  // namespace mconsole
