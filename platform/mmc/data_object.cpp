#include "platform/mmc/data_object.h"

#include "platform/com/com_ptr.h"
#include "platform/mmc/clipboard_format.h"

namespace plat::mmc {

namespace {
// Room for the usual identity formats; the stream grows the block for anything longer.
constexpr std::size_t kInitialBlock = 256;
}  // namespace

HRESULT ReadDataObject(IDataObject* object, ClipFormat format, std::vector<std::uint8_t>* bytes) {
  if (!object || !bytes) return E_POINTER;
  bytes->clear();
  HGlobal block = GlobalAlloc(GHND, kInitialBlock);
  if (!block) return E_OUTOFMEMORY;
  FormatEtc etc{format, TYMED_HGLOBAL};
  StgMedium medium{TYMED_HGLOBAL, block, nullptr};
  HRESULT hr = object->GetDataHere(&etc, &medium);
  // A data object may have grown the block through a stream; the medium names it.
  HGlobal written = medium.hGlobal ? medium.hGlobal : block;
  if (SUCCEEDED(hr)) {
    const std::size_t size = GlobalSize(written);
    auto* data = static_cast<const std::uint8_t*>(GlobalLock(written));
    if (data) {
      bytes->assign(data, data + size);
      GlobalUnlock(written);
    } else {
      hr = E_UNEXPECTED;
    }
  }
  GlobalFree(written);
  return hr;
}

HRESULT ReadDataObject(IDataObject* object, const char* format_name,
                       std::vector<std::uint8_t>* bytes) {
  return ReadDataObject(object, RegisterClipboardFormat(format_name), bytes);
}

HRESULT ReadDataObjectGuid(IDataObject* object, const char* format_name, Guid* guid) {
  if (!guid) return E_POINTER;
  std::vector<std::uint8_t> bytes;
  HRESULT hr = ReadDataObject(object, format_name, &bytes);
  if (FAILED(hr)) return hr;
  if (bytes.size() < 16) return DV_E_FORMATETC;
  *guid = Guid::FromBytes(bytes.data());
  return S_OK;
}

HRESULT ReadDataObjectText(IDataObject* object, const char* format_name, std::u16string* text) {
  if (!text) return E_POINTER;
  std::vector<std::uint8_t> bytes;
  HRESULT hr = ReadDataObject(object, format_name, &bytes);
  if (FAILED(hr)) return hr;
  text->clear();
  // Up to the first zero; the rest of the block is what was allocated, not written.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    text->push_back(c);
  }
  return S_OK;
}

}  // namespace plat::mmc
