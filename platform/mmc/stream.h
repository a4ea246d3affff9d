#pragma once
// Streams: what a snap-in persists itself into (IPersistStream) and what a data object writes
// its clipboard data through. Two kinds are provided: a stream over its own growing buffer and
// a stream over a caller's memory block (GetDataHere's medium).
#include <cstdint>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"
#include "platform/mmc/global_memory.h"

namespace plat::mmc {

using plat::Guid;
using plat::com::IUnknown;

enum SeekOrigin : std::uint32_t { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

struct IStream : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0100-6D4D-4E43-A000-00000000000C}");

  // Reads up to 'size' bytes; *read (may be null) says how many. Reading past the end gives
  // fewer bytes and S_OK (S_FALSE when none were left and some were asked for).
  virtual HRESULT Read(void* buffer, std::uint32_t size, std::uint32_t* read) = 0;
  // Writes at the current position, growing the stream. STG_E_MEDIUMFULL when it cannot grow.
  virtual HRESULT Write(const void* buffer, std::uint32_t size, std::uint32_t* written) = 0;
  // STG_E_INVALIDFUNCTION for a position before the start or an unknown origin.
  virtual HRESULT Seek(std::int64_t move, SeekOrigin origin, std::uint64_t* position) = 0;
  virtual HRESULT SetSize(std::uint64_t size) = 0;
  virtual HRESULT GetSize(std::uint64_t* size) = 0;

 protected:
  ~IStream() = default;
};

struct IPersist : IUnknown {
  static constexpr Guid kIid = MakeGuid("{5E1A0101-6D4D-4E43-A000-00000000010C}");
  virtual HRESULT GetClassID(Guid* clsid) = 0;

 protected:
  ~IPersist() = default;
};

struct IPersistStream : IPersist {
  static constexpr Guid kIid = MakeGuid("{5E1A0102-6D4D-4E43-A000-000000000109}");
  using BaseInterface = IPersist;

  // S_OK when the object changed since it was last saved, S_FALSE when not.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, bool clear_dirty) = 0;
  virtual HRESULT GetSizeMax(std::uint64_t* size) = 0;

 protected:
  ~IPersistStream() = default;
};

// Creating objects that need no initialisation beyond their data (IPersistStreamInit).
struct IPersistStreamInit : IPersist {
  static constexpr Guid kIid = MakeGuid("{5E1A0103-6D4D-4E43-A000-000000000113}");
  using BaseInterface = IPersist;

  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, bool clear_dirty) = 0;
  virtual HRESULT GetSizeMax(std::uint64_t* size) = 0;
  virtual HRESULT InitNew() = 0;

 protected:
  ~IPersistStreamInit() = default;
};

// A stream over a buffer of its own, starting with 'initial' (position 0).
HRESULT CreateMemoryStream(const std::vector<std::uint8_t>& initial, IStream** stream);
// A stream over a caller's memory block; the block grows as the stream is written past its
// end. 'free_on_release' frees the block with the stream. E_INVALIDARG for an unknown block.
HRESULT CreateStreamOnHGlobal(HGlobal block, bool free_on_release, IStream** stream);

// Every byte of a stream, from its start (the position is left at the end).
HRESULT ReadWholeStream(IStream* stream, std::vector<std::uint8_t>* bytes);

}  // namespace plat::mmc
