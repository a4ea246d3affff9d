/*
 * Carries one node and its data-object type through a console data object. The object-data format
 * gets the pair as 12 raw bytes, and every other format goes to the node's own FillData.
 * GetNodeFromDataObject reads the bytes back and accepts only a node that is still alive.
 */
#include "snapin/framework/snapin_data_object.h"

#include <array>
#include <vector>

#include "platform/mmc/stream.h"
#include "snapin/framework/clipboard_formats.h"

using namespace plat;
using namespace plat::mmc;

namespace {

std::array<std::uint8_t, kObjectDataSize> EncodePair(const CSnapInItem* node, DataObjectType type) {
  std::array<std::uint8_t, kObjectDataSize> bytes{};
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
  // Bytes are written low byte first: an address 0x1122334455667788 gives 88 77 66 55 44 33 22 11,
  // and type 2 then gives 02 00 00 00.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(address >> (8 * i));
  for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(type) >> (8 * i));
  return bytes;
}

}  // namespace

HRESULT CSnapInDataObjectImpl::GetDataHere(const FormatEtc* format, StgMedium* medium) {
  if (!format || !medium) return E_POINTER;
  if (medium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
  com::ComPtr<IStream> stream;
  // Passing false leaves the caller's global memory to the caller when the stream is released.
  HRESULT hr = CreateStreamOnHGlobal(medium->hGlobal, false, stream.Put());
  if (FAILED(hr)) return hr;
  // This format is written without touching the node, so it still answers after the node is gone;
  // the liveness check happens on the reading side instead.
  if (format->cfFormat == SnapInFormats().object_data) {
    const auto bytes = EncodePair(node_, type_);
    return stream->Write(bytes.data(), kObjectDataSize, nullptr);
  }
  // The node may be gone while the console still holds this object.
  if (!CSnapInItem::IsLive(node_)) return E_UNEXPECTED;
  return node_->FillData(format->cfFormat, stream.Get());
}

HRESULT GetNodeFromDataObject(IDataObject* object, CSnapInItem** node, DataObjectType* type) {
  if (!object || !node || !type) return E_POINTER;
  std::vector<std::uint8_t> bytes;
  HRESULT hr = ReadDataObject(object, SnapInFormats().object_data, &bytes);
  if (FAILED(hr)) return hr;
  // A shorter answer is refused, and bytes past the first 12 are ignored.
  if (bytes.size() < kObjectDataSize) return E_UNEXPECTED;
  std::uint64_t address = 0;
  std::uint32_t kind = 0;
  for (int i = 0; i < 8; ++i) address |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  for (int i = 0; i < 4; ++i) kind |= static_cast<std::uint32_t>(bytes[8 + i]) << (8 * i);
  auto* found = reinterpret_cast<CSnapInItem*>(static_cast<std::uintptr_t>(address));
  // On any failure *node and *type are left as they were.
  if (!CSnapInItem::IsLive(found)) return E_UNEXPECTED;
  *node = found;
  *type = static_cast<DataObjectType>(kind);
  return S_OK;
}
