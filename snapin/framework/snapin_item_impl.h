/*
 * Gives every node class a full set of node operations at once. The records live in the
 * CSnapInItem base, and the template reads the class's static members and its hidden
 * ClipboardDisplayName through a static_cast to T rather than a virtual call. The defaults
 * describe a node with no events, property pages, toolbar or special result view. Data objects it
 * creates name the node by its CSnapInItem address, the same value used as its cookie.
 */
#pragma once
// The per-class part of every node: CSnapInItemImpl<T> implements the node operations from
// what the class T states about itself:
//
//   static constexpr std::uint32_t kMenuId;            // its context-menu resource
//   static constexpr plat::Guid kNodeType;             // its node type
//   static constexpr const char16_t* kClipboardName;   // its "CCF_DISPLAY_NAME"
//   static std::span<const SnapInCommand<T>> CommandMap();
//
// A class may hide ClipboardDisplayName() to compute its clipboard name, and overrides the
// operations that differ (Notify, property pages, result view, ...).
#include <span>
#include <string>

#include "platform/com/com_object.h"
#include "resources/guids.h"
#include "snapin/framework/clipboard_formats.h"
#include "snapin/framework/command_map.h"
#include "snapin/framework/menu_insertion.h"
#include "snapin/framework/snapin_data_object.h"
#include "snapin/framework/snapin_item.h"

// The text of result-pane columns after the first, which no node fills.
inline constexpr char16_t kOtherColumnText[] = u"Override GetResultPaneColInfo";

// Writes a GUID (16 bytes) or zero-terminated wide text to a data object's stream.
HRESULT WriteGuidData(plat::mmc::IStream* stream, const plat::Guid& guid);
HRESULT WriteTextData(plat::mmc::IStream* stream, std::u16string_view text);

// T must be the class that derives from CSnapInItemImpl<T>, since Command and FillData cast this
// to T*.
template <class T>
class CSnapInItemImpl : public CSnapInItem {
 public:
  HRESULT Notify(plat::mmc::NotifyType, plat::mmc::LParam, plat::mmc::LParam, plat::mmc::IComponentData*,
                 plat::mmc::IComponent*, plat::mmc::DataObjectType) override {
    return E_NOTIMPL;
  }

  HRESULT GetScopePaneInfo(plat::mmc::ScopeDataItem* item) override {
    if (!item) return E_POINTER;
    using namespace plat::mmc;
    // Only the members the mask asks for are written. displayname points into display_name_, so it
    // stays valid only while the node lives and its name is unchanged.
    if (item->mask & SDI_STR) item->displayname = display_name_.data();
    if (item->mask & SDI_IMAGE) item->nImage = scope_item_.nImage;
    if (item->mask & SDI_OPENIMAGE) item->nOpenImage = scope_item_.nOpenImage;
    if (item->mask & SDI_PARAM) item->lParam = scope_item_.lParam;
    if (item->mask & SDI_STATE) item->nState = scope_item_.nState;
    return S_OK;
  }

  HRESULT GetResultViewType(char16_t** view, std::int32_t* options) override {
    if (!view || !options) return E_POINTER;
    *view = nullptr;
    *options = plat::mmc::MMC_VIEW_OPTIONS_NONE;
    // S_FALSE with a null view asks for the console's default list view.
    return S_FALSE;
  }

  HRESULT GetResultPaneInfo(plat::mmc::ResultDataItem* item) override {
    if (!item) return E_POINTER;
    using namespace plat::mmc;
    // Column 0 shows the display name and every other column shows the placeholder text. For
    // example, nCol 4 of a result item gives the placeholder along with the result record's image
    // and index.
    if (item->mask & RDI_STR)
      item->str = item->nCol == 0 ? display_name_.data() : const_cast<char16_t*>(kOtherColumnText);
    const bool scope = item->bScopeItem;
    if (item->mask & RDI_IMAGE) item->nImage = scope ? scope_item_.nImage : result_item_.nImage;
    if (item->mask & RDI_PARAM) item->lParam = scope ? scope_item_.lParam : result_item_.lParam;
    // Scope items have no result-pane index, so nIndex is written only for result items.
    if (!scope && (item->mask & RDI_INDEX)) item->nIndex = result_item_.nIndex;
    return S_OK;
  }

  HRESULT AddMenuItems(plat::mmc::IContextMenuCallback* callback, std::int32_t* allowed,
                       plat::mmc::DataObjectType) override {
    // A null insertion-allowed pointer is passed on as 0.
    return AddMenuItemsFromResource(T::kMenuId, callback, allowed ? *allowed : 0);
  }

  HRESULT Command(std::int32_t id, plat::com::IUnknown* owner, plat::mmc::DataObjectType) override {
    return DispatchCommand<T>(static_cast<T*>(this), T::CommandMap(), id, owner);
  }

  HRESULT CreatePropertyPages(plat::mmc::IPropertySheetCallback*, std::intptr_t, plat::com::IUnknown*,
                              plat::mmc::DataObjectType) override {
    // No node has pages here: QueryPagesFor answers S_FALSE, and a call to this method anyway gets
    // E_UNEXPECTED.
    return E_UNEXPECTED;
  }
  HRESULT QueryPagesFor(plat::mmc::DataObjectType) override { return S_FALSE; }

  // No node has a toolbar.
  HRESULT SetControlbar(plat::mmc::IControlbar*, plat::mmc::IExtendControlbar*) override { return S_OK; }
  HRESULT ControlbarNotify(plat::mmc::IControlbar*, plat::mmc::IExtendControlbar*, plat::mmc::NotifyType,
                           plat::mmc::LParam, plat::mmc::LParam, plat::mmc::DataObjectType) override {
    return S_OK;
  }

  // The caller gets a pointer into the node's own record rather than a copy, valid while the node
  // lives.
  HRESULT GetScopeData(plat::mmc::ScopeDataItem** item) override {
    if (!item) return E_FAIL;
    *item = &scope_item_;
    return S_OK;
  }
  HRESULT GetResultData(plat::mmc::ResultDataItem** item) override {
    if (!item) return E_FAIL;
    *item = &result_item_;
    return S_OK;
  }

  HRESULT FillData(plat::mmc::ClipFormat format, plat::mmc::IStream* stream) override {
    if (!stream) return E_POINTER;
    const SnapInClipFormats& f = SnapInFormats();
    if (format == f.node_type) return WriteGuidData(stream, T::kNodeType);
    if (format == f.sz_node_type) {
      const std::u16string text = T::kNodeType.ToWide();
      // ToWide's text is wrapped in braces. substr(1, size - 2) drops the first and last
      // characters, so a 38-character "{...}" becomes the bare 36-character GUID.
      return WriteTextData(stream, std::u16string_view(text).substr(1, text.size() - 2));
    }
    // This is called through T, so a class that hides ClipboardDisplayName supplies its own name.
    if (format == f.display_name) return WriteTextData(stream, static_cast<T*>(this)->ClipboardDisplayName());
    if (format == f.snapin_classid) return WriteGuidData(stream, CLSID_VEVuzad);
    return DV_E_CLIPFORMAT;
  }

  void InitDataClass(plat::mmc::IDataObject*, CSnapInItem*) override {}

  HRESULT GetDataObject(plat::mmc::IDataObject** object, plat::mmc::DataObjectType type) override {
    if (!object) return E_POINTER;
    // The node is handed over as a CSnapInItem*, the same pointer value that the cookie and the
    // live set hold, so GetNodeFromDataObject recognises it.
    return plat::com::CreateComObject<CSnapInDataObjectImpl>(plat::mmc::IDataObject::kIid,
                                                            reinterpret_cast<void**>(object),
                                                            static_cast<CSnapInItem*>(this), type);
  }

  std::u16string ClipboardDisplayName() const { return T::kClipboardName; }

 protected:
  CSnapInItemImpl(int image, int open_image, int result_image) {
    using namespace plat::mmc;
    // The cookie is the node's own base-class address, and FromCookie turns it back into the node.
    const LParam cookie = reinterpret_cast<LParam>(static_cast<CSnapInItem*>(this));
    scope_item_.mask = SDI_STR | SDI_IMAGE | SDI_OPENIMAGE | SDI_PARAM;
    // kMmcCallback in the text fields makes the console ask for the text through GetScopePaneInfo
    // and GetResultPaneInfo.
    scope_item_.displayname = kMmcCallback;
    scope_item_.nImage = image;
    scope_item_.nOpenImage = open_image;
    scope_item_.lParam = cookie;
    result_item_.mask = RDI_STR | RDI_IMAGE | RDI_PARAM;
    result_item_.str = kMmcCallback;
    result_item_.nImage = result_image;
    result_item_.lParam = cookie;
  }
};
