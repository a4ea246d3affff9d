#pragma once
// The sample's data object: names a node or a result item, in the console's formats and the
// snap-in's own "SAMPLE_NODE" format (the address of the node or item, then the type).
#include "platform/com/com_object.h"
#include "platform/mmc/data_object.h"
#include "tests/sample_snapin/sample_model.h"

namespace sample {

class SampleDataObject : public plat::com::ComObject<plat::mmc::IDataObject> {
 public:
  SampleDataObject(Node* node, Item* item, plat::mmc::DataObjectType type)
      : node_(node), item_(item), type_(type) {}

  HRESULT GetData(const plat::mmc::FormatEtc*, plat::mmc::StgMedium*) override { return E_NOTIMPL; }
  HRESULT GetDataHere(const plat::mmc::FormatEtc* format, plat::mmc::StgMedium* medium) override;
  HRESULT QueryGetData(const plat::mmc::FormatEtc*) override { return E_NOTIMPL; }
  HRESULT SetData(const plat::mmc::FormatEtc*, plat::mmc::StgMedium*, bool) override { return E_NOTIMPL; }

 private:
  Node* node_;
  Item* item_;
  plat::mmc::DataObjectType type_;
};

// What a data object of this snap-in names; false for anyone else's.
struct NodeRef {
  Node* node = nullptr;
  Item* item = nullptr;
  plat::mmc::DataObjectType type = plat::mmc::CCT_UNINITIALIZED;
};
bool ReadNodeRef(plat::mmc::IDataObject* object, NodeRef* ref);

}  // namespace sample
