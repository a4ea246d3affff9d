#pragma once
// What a snap-in implements for the console: the snap-in object (component data, one per
// console document), its component (one per view), the extension interfaces for context menus,
// property sheets, control bars and taskpads, and the About and help objects.
#include <cstdint>

#include "platform/com/unknown.h"
#include "platform/mmc/console_interfaces.h"
#include "platform/mmc/data_object.h"
#include "platform/mmc/mmc_types.h"

namespace plat::mmc {

struct IComponent : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0120-6D4D-4E43-A000-000000000301}");

  virtual HRESULT Initialize(IConsole* console) = 0;
  virtual HRESULT Notify(IDataObject* object, NotifyType event, LParam arg, LParam param) = 0;
  virtual HRESULT Destroy(MmcCookie cookie) = 0;
  virtual HRESULT QueryDataObject(MmcCookie cookie, DataObjectType type, IDataObject** object) = 0;
  // The result view the item wants: a view address in task memory (a file path, a res://
  // address, a taskpad address) and options; S_FALSE with no address for the default list.
  virtual HRESULT GetResultViewType(MmcCookie cookie, char16_t** view, std::int32_t* options) = 0;
  // Fills the fields under mask of a result row (nCol says which column's text).
  virtual HRESULT GetDisplayInfo(ResultDataItem* item) = 0;
  // S_OK when both name the same item.
  virtual HRESULT CompareObjects(IDataObject* a, IDataObject* b) = 0;

 protected:
  ~IComponent() = default;
};

struct IComponentData : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0121-6D4D-4E43-A000-000000000302}");

  // 'console' answers IConsole2, IConsoleNameSpace2 and the rest of the console.
  virtual HRESULT Initialize(IUnknown* console) = 0;
  virtual HRESULT CreateComponent(IComponent** component) = 0;
  virtual HRESULT Notify(IDataObject* object, NotifyType event, LParam arg, LParam param) = 0;
  virtual HRESULT Destroy() = 0;
  virtual HRESULT QueryDataObject(MmcCookie cookie, DataObjectType type, IDataObject** object) = 0;
  virtual HRESULT GetDisplayInfo(ScopeDataItem* item) = 0;
  virtual HRESULT CompareObjects(IDataObject* a, IDataObject* b) = 0;

 protected:
  ~IComponentData() = default;
};

struct IExtendContextMenu : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0122-6D4D-4E43-A000-000000000303}");

  // *insertion_allowed: the CCM_INSERTIONALLOWED_ bits the console grants; a snap-in may
  // clear bits to keep later extensions out.
  virtual HRESULT AddMenuItems(IDataObject* object, IContextMenuCallback* callback,
                               std::int32_t* insertion_allowed) = 0;
  virtual HRESULT Command(std::int32_t command, IDataObject* object) = 0;

 protected:
  ~IExtendContextMenu() = default;
};

struct IExtendPropertySheet : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0123-6D4D-4E43-A000-000000000304}");

  // 'handle' is the change-notification handle for MMCPropertyChangeNotify
  // (property_change.h); the snap-in frees it with MMCFreeNotifyHandle.
  virtual HRESULT CreatePropertyPages(IPropertySheetCallback* callback, std::intptr_t handle,
                                      IDataObject* object) = 0;
  // S_OK when the item has pages, S_FALSE when not.
  virtual HRESULT QueryPagesFor(IDataObject* object) = 0;

 protected:
  ~IExtendPropertySheet() = default;
};

struct IExtendControlbar : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0124-6D4D-4E43-A000-000000000305}");

  // The console's control bar of the view, or null when the view goes.
  virtual HRESULT SetControlbar(IControlbar* controlbar) = 0;
  // MMCN_SELECT (param: the data object; arg as for MMCN_SELECT) or MMCN_BTN_CLICK (arg: the
  // data object, param: the button's command).
  virtual HRESULT ControlbarNotify(NotifyType event, LParam arg, LParam param) = 0;

 protected:
  ~IExtendControlbar() = default;
};

struct IExtendTaskPad : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0125-6D4D-4E43-A000-000000000306}");

  // A command task was chosen: arg holds its command number (VT_I4).
  virtual HRESULT TaskNotify(IDataObject* object, Variant* arg, Variant* param) = 0;
  virtual HRESULT EnumTasks(IDataObject* object, const char16_t* group, IEnumTASK** tasks) = 0;
  // Texts in task memory.
  virtual HRESULT GetTitle(const char16_t* group, char16_t** title) = 0;
  virtual HRESULT GetDescriptiveText(const char16_t* group, char16_t** text) = 0;
  virtual HRESULT GetBackground(const char16_t* group, MmcTaskDisplayObject* background) = 0;
  virtual HRESULT GetListPadInfo(const char16_t* group, char16_t** title) = 0;

 protected:
  ~IExtendTaskPad() = default;
};

struct ISnapinAbout : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0126-6D4D-4E43-A000-000000000307}");

  // Texts in task memory.
  virtual HRESULT GetSnapinDescription(char16_t** text) = 0;
  virtual HRESULT GetProvider(char16_t** text) = 0;
  virtual HRESULT GetSnapinVersion(char16_t** text) = 0;
  // Image bytes inside the snap-in's module (valid while it stays loaded; copy them).
  virtual HRESULT GetSnapinImage(ImageBytes* icon) = 0;
  virtual HRESULT GetStaticFolderImage(ImageBytes* small, ImageBytes* small_open,
                                       ImageBytes* large, std::uint32_t* mask) = 0;

 protected:
  ~ISnapinAbout() = default;
};

struct ISnapinHelp : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0127-6D4D-4E43-A000-000000000308}");

  // The full path of the snap-in's help file, in task memory.
  virtual HRESULT GetHelpTopic(char16_t** help_file) = 0;

 protected:
  ~ISnapinHelp() = default;
};

struct ISnapinHelp2 : ISnapinHelp {
  static constexpr Guid kIid = MakeGuid("{5E1A0128-6D4D-4E43-A000-000000000309}");
  using BaseInterface = ISnapinHelp;

  // Further help files, ';'-separated, in task memory; S_FALSE when none.
  virtual HRESULT GetLinkedTopics(char16_t** help_files) = 0;

 protected:
  ~ISnapinHelp2() = default;
};

}  // namespace plat::mmc
