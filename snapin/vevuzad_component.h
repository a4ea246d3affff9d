/*
 * Declares the per-view component, which forwards every console call to the node it concerns and
 * answers the owner queries of nodes with its console and header. It keeps the console and header
 * from Initialize until Destroy, the control bar from SetControlbar, and the snap-in object for
 * the root node and rebuilds.
 */
#pragma once
// The component, one per console view: notifications of the view, result-pane texts, property
// pages and context menus through the view, the control bar and the taskpad.
#include <string>

#include "platform/com/com_object.h"
#include "platform/mmc/snapin_interfaces.h"
#include "platform/mmc/stream.h"
#include "snapin/framework/snapin_owner.h"

class CVEVuzad;

class CVEVuzadComponent
    : public plat::com::ComObject<plat::mmc::IComponent, plat::mmc::IExtendPropertySheet,
                                  plat::mmc::IExtendContextMenu, plat::mmc::IExtendControlbar,
                                  plat::mmc::IExtendTaskPad, plat::mmc::IPersistStream, ISnapInOwner> {
 public:
  // snapin is kept for the whole life of the component, and GetResultViewType and RebuildTree
  // reach the root through it.
  explicit CVEVuzadComponent(CVEVuzad* snapin);

  // IComponent
  HRESULT Initialize(plat::mmc::IConsole* console) override;
  HRESULT Notify(plat::mmc::IDataObject* object, plat::mmc::NotifyType event, plat::mmc::LParam arg,
                 plat::mmc::LParam param) override;
  // Releases the control bar, header and console. The cookie is ignored.
  HRESULT Destroy(plat::mmc::MmcCookie cookie) override;
  HRESULT QueryDataObject(plat::mmc::MmcCookie cookie, plat::mmc::DataObjectType type,
                          plat::mmc::IDataObject** object) override;
  HRESULT GetResultViewType(plat::mmc::MmcCookie cookie, char16_t** view, std::int32_t* options) override;
  HRESULT GetDisplayInfo(plat::mmc::ResultDataItem* item) override;
  HRESULT CompareObjects(plat::mmc::IDataObject*, plat::mmc::IDataObject*) override { return E_NOTIMPL; }
  // IExtendPropertySheet
  HRESULT CreatePropertyPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t handle,
                              plat::mmc::IDataObject* object) override;
  HRESULT QueryPagesFor(plat::mmc::IDataObject* object) override;
  // IExtendContextMenu
  HRESULT AddMenuItems(plat::mmc::IDataObject* object, plat::mmc::IContextMenuCallback* callback,
                       std::int32_t* insertion_allowed) override;
  HRESULT Command(std::int32_t command, plat::mmc::IDataObject* object) override;
  // IExtendControlbar
  HRESULT SetControlbar(plat::mmc::IControlbar* controlbar) override;
  HRESULT ControlbarNotify(plat::mmc::NotifyType event, plat::mmc::LParam arg, plat::mmc::LParam param) override;
  // IExtendTaskPad
  HRESULT TaskNotify(plat::mmc::IDataObject* object, plat::mmc::Variant* arg, plat::mmc::Variant* param) override;
  HRESULT EnumTasks(plat::mmc::IDataObject* object, const char16_t* group, plat::mmc::IEnumTASK** tasks) override;
  HRESULT GetTitle(const char16_t* group, char16_t** title) override;
  HRESULT GetDescriptiveText(const char16_t*, char16_t**) override { return E_NOTIMPL; }
  // The background is reported as given without being filled in.
  HRESULT GetBackground(const char16_t*, plat::mmc::MmcTaskDisplayObject*) override { return S_OK; }
  HRESULT GetListPadInfo(const char16_t*, char16_t**) override { return E_NOTIMPL; }
  // IPersistStream: a view keeps nothing.
  HRESULT GetClassID(plat::Guid* clsid) override;
  // Always reports a change, although Load and Save move no bytes.
  HRESULT IsDirty() override { return S_OK; }
  HRESULT Load(plat::mmc::IStream*) override { return S_OK; }
  HRESULT Save(plat::mmc::IStream*, bool) override { return S_OK; }
  HRESULT GetSizeMax(std::uint64_t* size) override;
  // ISnapInOwner
  HRESULT GetOwnerConsole(plat::mmc::IConsole** console) override;
  // Returns E_FAIL until Initialize has found a header, and again after Destroy.
  HRESULT GetOwnerHeader(plat::mmc::IHeaderCtrl** header) override;
  // The snap-in object's root refreshes.
  HRESULT RebuildTree() override;

 private:
  plat::com::ComPtr<plat::mmc::IConsole> console_;
  // Null when neither the console nor its result view offered a header.
  plat::com::ComPtr<plat::mmc::IHeaderCtrl> header_;
  plat::com::ComPtr<CVEVuzad> snapin_;
  // Null until SetControlbar is called, and passed as given to nodes in ControlbarNotify.
  plat::com::ComPtr<plat::mmc::IControlbar> controlbar_;
  std::u16string taskpad_title_;  // at most 255 characters
};
