/*
 * Serves a node or result item to the console as a data object, in five clipboard formats written
 * into the caller's global-memory stream, and reads the snap-in's own format back. GetDataHere
 * writes the node and item addresses and the stored type as raw bytes in the private format.
 * ReadNodeRef turns those bytes back into a NodeRef. Because the addresses are copied as they are,
 * they mean something only inside this process, and callers still check them against the tree.
 */
#include "tests/sample_snapin/sample_data_object.h"

#include <cstring>

#include "platform/mmc/clipboard_format.h"
#include "platform/mmc/stream.h"
#include "tests/sample_snapin/sample_ids.h"

namespace sample {

using namespace plat;
using namespace plat::mmc;

namespace {

// The raw layout behind kNodeFormat. GetDataHere writes it and ReadNodeRef copies it back, so both
// must keep the same field order and size.
struct NodeRecord {
  Node* node;
  Item* item;
  std::uint32_t type;
};

// Writes the UTF-16 text plus its terminating null, two bytes per unit. For example, "alpha" takes
// (5 + 1) * 2 = 12 bytes.
HRESULT WriteText(IStream* s, const std::u16string& text) {
  return s->Write(text.c_str(), static_cast<std::uint32_t>((text.size() + 1) * 2), nullptr);
}

}  // namespace

HRESULT SampleDataObject::GetDataHere(const FormatEtc* format, StgMedium* medium) {
  if (!format || !medium) return E_POINTER;
  // Only global-memory media are filled. The stream wraps the caller's handle and does not free it
  // on release.
  if (medium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
  com::ComPtr<IStream> s;
  HRESULT hr = CreateStreamOnHGlobal(medium->hGlobal, false, s.Put());
  if (FAILED(hr)) return hr;
  const ClipFormat f = format->cfFormat;
  // A data object with no node, or one that names a result item, reports the folder node type.
  // Otherwise the root and folder kinds map to their own types, and every other kind reports the
  // view type.
  const Guid type = !node_ || item_ ? kFolderNodeType
                    : node_->kind == NodeKind::kRoot ? kRootNodeType
                    : node_->kind == NodeKind::kFolder ? kFolderNodeType
                                                       : kViewNodeType;
  if (f == RegisterClipboardFormat(kNodeFormat)) {
    NodeRecord record{node_, item_, type_};
    return s->Write(&record, sizeof record, nullptr);
  }
  if (f == RegisterClipboardFormat(CCF_NODETYPE)) {
    auto bytes = type.ToBytes();
    return s->Write(bytes.data(), 16, nullptr);
  }
  if (f == RegisterClipboardFormat(CCF_SZNODETYPE)) {
    std::u16string text = type.ToWide();
    // Drops the first and last characters of the type's text form.
    return WriteText(s.Get(), text.substr(1, text.size() - 2));
  }
  if (f == RegisterClipboardFormat(CCF_DISPLAY_NAME)) {
    return WriteText(s.Get(), item_ ? item_->name : node_ ? node_->name : u"Sample Snap-in");
  }
  if (f == RegisterClipboardFormat(CCF_SNAPIN_CLASSID)) {
    auto bytes = kSnapinClsid.ToBytes();
    return s->Write(bytes.data(), 16, nullptr);
  }
  return DV_E_CLIPFORMAT;
}

// Fails for null objects, for objects that cannot supply kNodeFormat, and for payloads shorter
// than a NodeRecord. Only the first sizeof(NodeRecord) bytes are used.
bool ReadNodeRef(IDataObject* object, NodeRef* ref) {
  std::vector<std::uint8_t> bytes;
  if (!object || FAILED(ReadDataObject(object, kNodeFormat, &bytes)) || bytes.size() < sizeof(NodeRecord))
    return false;
  NodeRecord record;
  std::memcpy(&record, bytes.data(), sizeof record);
  ref->node = record.node;
  ref->item = record.item;
  ref->type = static_cast<DataObjectType>(record.type);
  return true;
}

}  // namespace sample
