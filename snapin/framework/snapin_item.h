#pragma once
// The node base: every namespace node derives from CSnapInItem (through CSnapInItemImpl) and
// so has the same virtual operations in the same order. A node is named to the console by its
// own address (the cookie); addresses the console hands back are checked against the nodes
// alive in this module before they are used.
#include <cstdint>
#include <string>

#include "platform/com/unknown.h"
#include "platform/mmc/snapin_interfaces.h"
#include "platform/mmc/stream.h"

class CSnapInItem {
 public:
  CSnapInItem();
  CSnapInItem(const CSnapInItem&) = delete;
  CSnapInItem& operator=(const CSnapInItem&) = delete;

  // 0
  virtual ~CSnapInItem();
  // 1: a console notification for this node; componentData is set when the snap-in object
  // passes it on, component when a view's component does.
  virtual HRESULT Notify(plat::mmc::NotifyType event, plat::mmc::LParam arg, plat::mmc::LParam param,
                         plat::mmc::IComponentData* componentData, plat::mmc::IComponent* component,
                         plat::mmc::DataObjectType type) = 0;
  // 2
  virtual HRESULT GetScopePaneInfo(plat::mmc::ScopeDataItem* scopeItem) = 0;
  // 3: a view address in task memory, or none with S_FALSE for the default list.
  virtual HRESULT GetResultViewType(char16_t** viewType, std::int32_t* viewOptions) = 0;
  // 4
  virtual HRESULT GetResultPaneInfo(plat::mmc::ResultDataItem* resultItem) = 0;
  // 5
  virtual HRESULT AddMenuItems(plat::mmc::IContextMenuCallback* callback, std::int32_t* insertionAllowed,
                               plat::mmc::DataObjectType type) = 0;
  // 6: owner is the snap-in object or the component the command came through.
  virtual HRESULT Command(std::int32_t commandId, plat::com::IUnknown* owner, plat::mmc::DataObjectType type) = 0;
  // 7
  virtual HRESULT CreatePropertyPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t notifyHandle,
                                      plat::com::IUnknown* owner, plat::mmc::DataObjectType type) = 0;
  // 8: S_OK when the node has property pages for this kind of data object, else S_FALSE.
  virtual HRESULT QueryPagesFor(plat::mmc::DataObjectType type) = 0;
  // 9, 10: control-bar hooks.
  virtual HRESULT SetControlbar(plat::mmc::IControlbar* controlbar, plat::mmc::IExtendControlbar* extension) = 0;
  virtual HRESULT ControlbarNotify(plat::mmc::IControlbar* controlbar, plat::mmc::IExtendControlbar* extension,
                                   plat::mmc::NotifyType event, plat::mmc::LParam arg, plat::mmc::LParam param,
                                   plat::mmc::DataObjectType type) = 0;
  // 11, 12: the node's own records (E_FAIL for a null out-pointer).
  virtual HRESULT GetScopeData(plat::mmc::ScopeDataItem** scopeItem) = 0;
  virtual HRESULT GetResultData(plat::mmc::ResultDataItem** resultItem) = 0;
  // 13: the node's identity in a clipboard format (DV_E_CLIPFORMAT for any other).
  virtual HRESULT FillData(plat::mmc::ClipFormat format, plat::mmc::IStream* stream) = 0;
  // 14
  virtual void InitDataClass(plat::mmc::IDataObject* dataObject, CSnapInItem* defaultItem) = 0;
  // 15: a new data object standing for (this node, type).
  virtual HRESULT GetDataObject(plat::mmc::IDataObject** dataObject, plat::mmc::DataObjectType type) = 0;
  // 16 and up: each class's command handlers.

  // Whether `node` is a node of this module that is still alive.
  static bool IsLive(const void* node);
  // The live node a cookie names (0 names `root`); null for anything else.
  static CSnapInItem* FromCookie(plat::mmc::MmcCookie cookie, CSnapInItem* root);

  const std::u16string& display_name() const { return display_name_; }
  plat::mmc::HScopeItem scope_handle() const { return scope_item_.ID; }
  void set_scope_handle(plat::mmc::HScopeItem item) { scope_item_.ID = item; }

  // Inserts the node's scope item below `parent` (SDI_PARENT: last, SDI_FIRST: first) and
  // keeps the handle the console gives it.
  HRESULT InsertScopeItem(plat::mmc::IConsoleNameSpace* name_space, plat::mmc::HScopeItem parent,
                          std::uint32_t position = plat::mmc::SDI_PARENT);

 protected:
  // The node record.
  std::u16string display_name_;
  plat::mmc::ScopeDataItem scope_item_;
  plat::mmc::ResultDataItem result_item_;
};
