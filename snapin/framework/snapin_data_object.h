#pragma once
// The generic data object: stands for one node and a data-object type, and writes the node's
// identity in the clipboard format the console asks for.
//
// "CCF_GETOBJECTDATA" holds the node's address (8 bytes, the width of an address here) then the
// type (4 bytes), little-endian: 12 bytes. Reading it back accepts only a node alive in this
// module, so a data object of another snap-in, or one outliving its node, names no node.
#include <cstdint>

#include "platform/com/com_object.h"
#include "platform/mmc/data_object.h"
#include "snapin/framework/snapin_item.h"

inline constexpr std::uint32_t kObjectDataSize = 12;

class CSnapInDataObjectImpl : public plat::com::ComObject<plat::mmc::IDataObject> {
 public:
  CSnapInDataObjectImpl(CSnapInItem* node, plat::mmc::DataObjectType type) : node_(node), type_(type) {}

  // Only GetDataHere on global memory is offered.
  HRESULT GetData(const plat::mmc::FormatEtc*, plat::mmc::StgMedium*) override { return E_NOTIMPL; }
  HRESULT GetDataHere(const plat::mmc::FormatEtc* format, plat::mmc::StgMedium* medium) override;
  HRESULT QueryGetData(const plat::mmc::FormatEtc*) override { return E_NOTIMPL; }
  HRESULT SetData(const plat::mmc::FormatEtc*, plat::mmc::StgMedium*, bool) override { return E_NOTIMPL; }

 private:
  CSnapInItem* node_;
  plat::mmc::DataObjectType type_;
};

// The (node, type) pair a data object of this module stands for. E_POINTER for a null object;
// the data object's own failure (DV_E_TYMED, DV_E_CLIPFORMAT, ...) when it cannot write the
// pair; E_UNEXPECTED when the pair names no live node.
HRESULT GetNodeFromDataObject(plat::mmc::IDataObject* object, CSnapInItem** node,
                              plat::mmc::DataObjectType* type);
