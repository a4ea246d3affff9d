#pragma once
// What the console offers a snap-in: the console itself (message boxes, the main window, verbs,
// image lists, the header, the result view, selecting and expanding scope items), the scope
// namespace, the result pane's items and columns, image lists, context-menu and property-sheet
// callbacks, the property-sheet provider, control bars and toolbars, and task enumerators.
#include <cstdint>
#include <span>

#include "platform/com/unknown.h"
#include "platform/mmc/data_object.h"
#include "platform/mmc/mmc_types.h"
#include "platform/ui/types.h"

namespace plat::ui {
class PropertyPage;
}

namespace plat::mmc {

struct IComponent;
struct IExtendControlbar;

// The bytes of a bitmap (a .bmp file or packed bitmap) or icon file, as module resources
// hold them.
using ImageBytes = std::span<const std::uint8_t>;

struct IImageList : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0110-6D4D-4E43-A000-000000000201}");

  // One image at 'index'.
  virtual HRESULT ImageListSetIcon(ImageBytes icon, std::int32_t index) = 0;
  // A strip of images starting at 'start': the small (16x16) and large (32x32) forms side by
  // side, 'mask' (0x00BBGGRR) drawn transparent. E_INVALIDARG for an empty small strip.
  virtual HRESULT ImageListSetStrip(ImageBytes small, ImageBytes large, std::int32_t start,
                                    std::uint32_t mask) = 0;

 protected:
  ~IImageList() = default;
};

struct IHeaderCtrl : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0111-6D4D-4E43-A000-000000000202}");

  virtual HRESULT InsertColumn(int column, const char16_t* title, int format, int width) = 0;
  virtual HRESULT DeleteColumn(int column) = 0;
  virtual HRESULT SetColumnText(int column, const char16_t* title) = 0;
  // The title in task memory (the caller frees it).
  virtual HRESULT GetColumnText(int column, char16_t** title) = 0;
  virtual HRESULT SetColumnWidth(int column, int width) = 0;
  virtual HRESULT GetColumnWidth(int column, int* width) = 0;

 protected:
  ~IHeaderCtrl() = default;
};

struct IResultData : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0112-6D4D-4E43-A000-000000000203}");

  // Adds a row; itemID is filled in.
  virtual HRESULT InsertItem(ResultDataItem* item) = 0;
  virtual HRESULT DeleteItem(HResultItem item, int column) = 0;
  virtual HRESULT FindItemByLParam(LParam lparam, HResultItem* item) = 0;
  virtual HRESULT DeleteAllRsltItems() = 0;
  // Fields under mask, of the row itemID (or the row at nIndex when itemID is 0).
  virtual HRESULT SetItem(ResultDataItem* item) = 0;
  virtual HRESULT GetItem(ResultDataItem* item) = 0;
  // The next row after nIndex (kResultFromTop: from the top) having every bit of nState;
  // S_FALSE (nIndex -1) when there is none.
  virtual HRESULT GetNextItem(ResultDataItem* item) = 0;
  virtual HRESULT ModifyItemState(int index, HResultItem item, std::uint32_t add,
                                  std::uint32_t remove) = 0;
  // Asks the component for the row's texts again.
  virtual HRESULT UpdateItem(HResultItem item) = 0;
  virtual HRESULT SetDescBarText(const char16_t* text) = 0;
  virtual HRESULT GetItemCount(int* count) = 0;

 protected:
  ~IResultData() = default;
};

struct IConsoleNameSpace : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0113-6D4D-4E43-A000-000000000204}");

  // Inserts below relativeID (SDI_PARENT, default at the end; SDI_FIRST at the start) or beside
  // it (SDI_PREVIOUS / SDI_NEXT). ID is filled in.
  virtual HRESULT InsertItem(ScopeDataItem* item) = 0;
  // Deletes the item's children, and the item itself when delete_this is true.
  virtual HRESULT DeleteItem(HScopeItem item, bool delete_this) = 0;
  virtual HRESULT SetItem(ScopeDataItem* item) = 0;
  // Fields under mask of the item ID.
  virtual HRESULT GetItem(ScopeDataItem* item) = 0;
  // S_FALSE with *child 0 when there is none.
  virtual HRESULT GetChildItem(HScopeItem item, HScopeItem* child, MmcCookie* cookie) = 0;
  virtual HRESULT GetNextItem(HScopeItem item, HScopeItem* next, MmcCookie* cookie) = 0;
  virtual HRESULT GetParentItem(HScopeItem item, HScopeItem* parent, MmcCookie* cookie) = 0;

 protected:
  ~IConsoleNameSpace() = default;
};

struct IConsoleNameSpace2 : IConsoleNameSpace {
  static constexpr Guid kIid = MakeGuid("{5E1A0114-6D4D-4E43-A000-000000000205}");
  using BaseInterface = IConsoleNameSpace;

  // Expands the item (the snap-in hears MMCN_EXPAND if it never did).
  virtual HRESULT Expand(HScopeItem item) = 0;

 protected:
  ~IConsoleNameSpace2() = default;
};

struct IConsoleVerb : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0115-6D4D-4E43-A000-000000000206}");

  virtual HRESULT GetVerbState(MmcVerb verb, MmcButtonState state, bool* on) = 0;
  virtual HRESULT SetVerbState(MmcVerb verb, MmcButtonState state, bool on) = 0;
  // The verb a double click runs when the snap-in answers S_FALSE.
  virtual HRESULT SetDefaultVerb(MmcVerb verb) = 0;
  virtual HRESULT GetDefaultVerb(MmcVerb* verb) = 0;

 protected:
  ~IConsoleVerb() = default;
};

struct IConsole : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0116-6D4D-4E43-A000-000000000207}");

  // The header of the result list (null: none).
  virtual HRESULT SetHeader(IHeaderCtrl* header) = 0;
  virtual HRESULT SetToolbar(IUnknown* toolbar) = 0;
  // The result pane: an object answering IResultData.
  virtual HRESULT QueryResultView(IUnknown** view) = 0;
  virtual HRESULT QueryScopeImageList(IImageList** images) = 0;
  virtual HRESULT QueryResultImageList(IImageList** images) = 0;
  // Sends MMCN_VIEW_CHANGE to the component of every view.
  virtual HRESULT UpdateAllViews(IDataObject* object, LParam data, std::intptr_t hint) = 0;
  // A modal message box owned by the main window; *result (may be null) gets the button.
  virtual HRESULT MessageBox(const char16_t* text, const char16_t* title, std::uint32_t style,
                             int* result) = 0;
  virtual HRESULT QueryConsoleVerb(IConsoleVerb** verb) = 0;
  // Selects the scope item (it is shown in the result pane).
  virtual HRESULT SelectScopeItem(HScopeItem item) = 0;
  virtual HRESULT GetMainWindow(ui::Hwnd* window) = 0;

 protected:
  ~IConsole() = default;
};

struct IConsole2 : IConsole {
  static constexpr Guid kIid = MakeGuid("{5E1A0117-6D4D-4E43-A000-000000000208}");
  using BaseInterface = IConsole;

  virtual HRESULT Expand(HScopeItem item, bool expand) = 0;
  virtual HRESULT IsTaskpadViewPreferred() = 0;
  virtual HRESULT SetStatusText(const char16_t* text) = 0;

 protected:
  ~IConsole2() = default;
};

struct IContextMenuCallback : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0118-6D4D-4E43-A000-000000000209}");

  // E_INVALIDARG for an item without text (unless a separator), or an insertion point the
  // console did not allow.
  virtual HRESULT AddItem(const ContextMenuItem* item) = 0;

 protected:
  ~IContextMenuCallback() = default;
};

// A page handle: the page object itself; the sheet takes ownership when it is added.
using HPropSheetPage = ui::PropertyPage*;

struct IPropertySheetCallback : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0119-6D4D-4E43-A000-00000000020A}");

  virtual HRESULT AddPage(HPropSheetPage page) = 0;
  virtual HRESULT RemovePage(HPropSheetPage page) = 0;

 protected:
  ~IPropertySheetCallback() = default;
};

struct IPropertySheetProvider : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A011A-6D4D-4E43-A000-00000000020B}");

  // Starts a sheet (property_sheet true) or wizard for the item of 'object'.
  virtual HRESULT CreatePropertySheet(const char16_t* title, bool property_sheet,
                                      MmcCookie cookie, IDataObject* object,
                                      std::uint32_t options) = 0;
  // S_OK when a sheet for this item is already open (it is brought forward), S_FALSE when not.
  virtual HRESULT FindPropertySheet(MmcCookie cookie, IComponent* component,
                                    IDataObject* object) = 0;
  // Asks 'snapin' (IExtendPropertySheet) for its pages of the item.
  virtual HRESULT AddPrimaryPages(IUnknown* snapin, bool create_handle, ui::Hwnd notify_window,
                                  bool scope_pane) = 0;
  virtual HRESULT AddExtensionPages() = 0;
  // Runs the sheet modally; S_OK when it was closed with OK or Finish (or a change applied),
  // S_FALSE when cancelled.
  virtual HRESULT Show(ui::Hwnd parent, int page) = 0;

 protected:
  ~IPropertySheetProvider() = default;
};

struct IToolbar : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A011B-6D4D-4E43-A000-00000000020C}");

  virtual HRESULT AddBitmap(int images, ImageBytes bitmap, int cx, int cy, std::uint32_t mask) = 0;
  virtual HRESULT AddButtons(int count, const MmcButton* buttons) = 0;
  virtual HRESULT DeleteButton(int index) = 0;
  virtual HRESULT SetButtonState(int command, MmcButtonState state, bool on) = 0;
  virtual HRESULT GetButtonState(int command, MmcButtonState state, bool* on) = 0;

 protected:
  ~IToolbar() = default;
};

struct IControlbar : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A011C-6D4D-4E43-A000-00000000020D}");

  // A new control (TOOLBAR) whose clicks go to 'extension'.
  virtual HRESULT Create(MmcControlType type, IExtendControlbar* extension, IUnknown** control) = 0;
  // Shows the control while the item is selected.
  virtual HRESULT Attach(MmcControlType type, IUnknown* control) = 0;
  virtual HRESULT Detach(IUnknown* control) = 0;

 protected:
  ~IControlbar() = default;
};

struct IEnumTASK : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A011D-6D4D-4E43-A000-00000000020E}");

  // Copies up to 'count' records (their strings freshly allocated, the caller frees them);
  // S_FALSE when fewer were left.
  virtual HRESULT Next(std::uint32_t count, MmcTask* tasks, std::uint32_t* fetched) = 0;
  virtual HRESULT Skip(std::uint32_t count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumTASK** copy) = 0;

 protected:
  ~IEnumTASK() = default;
};

}  // namespace plat::mmc
