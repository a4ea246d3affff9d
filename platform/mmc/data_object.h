#pragma once
// Data objects: how the console and a snap-in name an item to each other. The console asks a
// snap-in for a data object per item and reads its identity in clipboard formats with
// GetDataHere on a memory medium it allocates.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/mmc/global_memory.h"
#include "platform/mmc/mmc_types.h"
#include "platform/mmc/stream.h"

namespace plat::mmc {

// Medium kinds.
constexpr std::uint32_t TYMED_NULL = 0;
constexpr std::uint32_t TYMED_HGLOBAL = 1;
constexpr std::uint32_t TYMED_ISTREAM = 4;

struct FormatEtc {
  ClipFormat cfFormat = 0;
  std::uint32_t tymed = TYMED_HGLOBAL;
};

struct StgMedium {
  std::uint32_t tymed = TYMED_NULL;
  HGlobal hGlobal = nullptr;
  IStream* pstm = nullptr;
};

struct IDataObject : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0104-6D4D-4E43-A000-00000000010E}");

  // The data in a medium the data object allocates (the caller frees it).
  virtual HRESULT GetData(const FormatEtc* format, StgMedium* medium) = 0;
  // The data written into the caller's medium. DV_E_TYMED for a medium kind the object does
  // not write, DV_E_CLIPFORMAT for a format it does not have.
  virtual HRESULT GetDataHere(const FormatEtc* format, StgMedium* medium) = 0;
  // S_OK when GetData would succeed for the format.
  virtual HRESULT QueryGetData(const FormatEtc* format) = 0;
  virtual HRESULT SetData(const FormatEtc* format, StgMedium* medium, bool release) = 0;

 protected:
  ~IDataObject() = default;
};

// Reads one format of a data object through GetDataHere on a fresh memory block, as the
// console does. The bytes the object wrote (the block grows when it writes more).
HRESULT ReadDataObject(IDataObject* object, ClipFormat format, std::vector<std::uint8_t>* bytes);
HRESULT ReadDataObject(IDataObject* object, const char* format_name,
                       std::vector<std::uint8_t>* bytes);
// The same for formats holding a GUID (16 bytes) or zero-terminated wide text.
HRESULT ReadDataObjectGuid(IDataObject* object, const char* format_name, Guid* guid);
HRESULT ReadDataObjectText(IDataObject* object, const char* format_name, std::u16string* text);

}  // namespace plat::mmc
