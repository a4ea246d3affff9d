#pragma once
// The snap-in object, one per console document: the console's component data, with property
// pages, context menus, persistence of the root's record and help. It owns the root node.
#include <memory>

#include "platform/com/com_object.h"
#include "platform/mmc/snapin_interfaces.h"
#include "platform/mmc/stream.h"
#include "snapin/framework/snapin_owner.h"

class CVEVuzadNode;

class CVEVuzad
    : public plat::com::ComObject<plat::mmc::IComponentData, plat::mmc::IExtendPropertySheet,
                                  plat::mmc::IExtendContextMenu, plat::mmc::IPersistStream,
                                  plat::mmc::ISnapinHelp2, ISnapInOwner> {
 public:
  CVEVuzad();
  ~CVEVuzad() override;

  // IComponentData
  HRESULT Initialize(plat::com::IUnknown* console) override;
  HRESULT CreateComponent(plat::mmc::IComponent** component) override;
  HRESULT Notify(plat::mmc::IDataObject* object, plat::mmc::NotifyType event, plat::mmc::LParam arg,
                 plat::mmc::LParam param) override;
  HRESULT Destroy() override;
  HRESULT QueryDataObject(plat::mmc::MmcCookie cookie, plat::mmc::DataObjectType type,
                          plat::mmc::IDataObject** object) override;
  HRESULT GetDisplayInfo(plat::mmc::ScopeDataItem* item) override;
  HRESULT CompareObjects(plat::mmc::IDataObject*, plat::mmc::IDataObject*) override { return E_NOTIMPL; }
  // IExtendPropertySheet
  HRESULT CreatePropertyPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t handle,
                              plat::mmc::IDataObject* object) override;
  HRESULT QueryPagesFor(plat::mmc::IDataObject* object) override;
  // IExtendContextMenu
  HRESULT AddMenuItems(plat::mmc::IDataObject* object, plat::mmc::IContextMenuCallback* callback,
                       std::int32_t* insertion_allowed) override;
  HRESULT Command(std::int32_t command, plat::mmc::IDataObject* object) override;
  // IPersistStream: the root's record. Always "changed", so the console offers to save.
  HRESULT GetClassID(plat::Guid* clsid) override;
  HRESULT IsDirty() override { return S_OK; }
  HRESULT Load(plat::mmc::IStream* stream) override;
  HRESULT Save(plat::mmc::IStream* stream, bool clear_dirty) override;
  HRESULT GetSizeMax(std::uint64_t* size) override;
  // ISnapinHelp2: "NIMBA2000.chm" beside the module.
  HRESULT GetHelpTopic(char16_t** help_file) override;
  HRESULT GetLinkedTopics(char16_t** help_files) override;
  // ISnapInOwner
  HRESULT GetOwnerConsole(plat::mmc::IConsole** console) override;
  HRESULT GetOwnerHeader(plat::mmc::IHeaderCtrl**) override { return E_FAIL; }
  // The root's refresh.
  HRESULT RebuildTree() override;

  CVEVuzadNode& root() { return *root_; }

 private:
  plat::com::ComPtr<plat::mmc::IConsole> console_;
  std::unique_ptr<CVEVuzadNode> root_;
};
