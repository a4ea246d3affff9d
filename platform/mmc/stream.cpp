/*
 * Implements IStream over a global memory block whose size is the stream's size: reads stop at the
 * block's end, and writes past it grow the block. The stream keeps only a position, and each
 * access locks the block, copies and unlocks it. CreateMemoryStream fills a new owned block, and
 * ReadWholeStream rewinds any stream and reads it in one call.
 */
#include "platform/mmc/stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/com/com_object.h"

namespace plat::mmc {

namespace {

// A stream over a memory block; the block grows as it is written past its end.
class BlockStream : public com::ComObject<IStream> {
 public:
  // When 'owns' is set, the block is freed along with the stream.
  BlockStream(HGlobal block, bool owns) : block_(block), owns_(owns) {}
  ~BlockStream() override {
    if (owns_) GlobalFree(block_);
  }

  HRESULT Read(void* buffer, std::uint32_t size, std::uint32_t* read) override {
    if (read) *read = 0;
    if (!buffer && size) return E_POINTER;
    const std::uint64_t end = GlobalSize(block_);
    // The count is clamped to the bytes left. Reading 5 bytes at position 8 of a 10-byte block
    // gives 2, and at position 12 (reachable through Seek) it gives 0.
    const std::uint64_t count = position_ >= end ? 0 : std::min<std::uint64_t>(size, end - position_);
    if (count) {
      auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block_));
      if (!bytes) return STG_E_READFAULT;
      std::memcpy(buffer, bytes + position_, count);
      GlobalUnlock(block_);
      position_ += count;
    }
    if (read) *read = static_cast<std::uint32_t>(count);
    // S_FALSE only when nothing was read but something was asked for; a short read still gives
    // S_OK.
    return count == 0 && size > 0 ? S_FALSE : S_OK;
  }

  HRESULT Write(const void* buffer, std::uint32_t size, std::uint32_t* written) override {
    if (written) *written = 0;
    if (!buffer && size) return E_POINTER;
    if (size == 0) return S_OK;
    const std::uint64_t end = position_ + size;
    // The block grows to exactly the write's end: writing 5 bytes at position 8 of a 10-byte block
    // resizes it to 13.
    if (end > GlobalSize(block_) && !GlobalReAlloc(block_, end, 0)) return STG_E_MEDIUMFULL;
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block_));
    if (!bytes) return STG_E_WRITEFAULT;
    std::memcpy(bytes + position_, buffer, size);
    GlobalUnlock(block_);
    position_ = end;
    if (written) *written = size;
    return S_OK;
  }

  HRESULT Seek(std::int64_t move, SeekOrigin origin, std::uint64_t* position) override {
    std::int64_t base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
      case STREAM_SEEK_END: base = static_cast<std::int64_t>(GlobalSize(block_)); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // Refuses a result before 0 and a sum that would overflow int64. A position past the end is
    // accepted and only makes Read return nothing.
    if ((move < 0 && base + move < 0) ||
        (move > 0 && base > std::numeric_limits<std::int64_t>::max() - move))
      return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::uint64_t>(base + move);
    if (position) *position = position_;
    return S_OK;
  }

  HRESULT SetSize(std::uint64_t size) override {
    if (size > std::numeric_limits<std::size_t>::max() / 2) return STG_E_MEDIUMFULL;
    return GlobalReAlloc(block_, static_cast<std::size_t>(size), 0) ? S_OK : STG_E_MEDIUMFULL;
  }

  HRESULT GetSize(std::uint64_t* size) override {
    if (!size) return E_POINTER;
    *size = GlobalSize(block_);
    return S_OK;
  }

 private:
  HGlobal block_;
  bool owns_;
  std::uint64_t position_ = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGlobal block, bool free_on_release, IStream** stream) {
  if (!stream) return E_POINTER;
  *stream = nullptr;
  // Locking and unlocking once checks that the memory functions know the block.
  if (!GlobalLock(block)) return E_INVALIDARG;
  GlobalUnlock(block);
  return com::CreateComObject<BlockStream>(IStream::kIid, reinterpret_cast<void**>(stream), block,
                                           free_on_release);
}

HRESULT CreateMemoryStream(const std::vector<std::uint8_t>& initial, IStream** stream) {
  if (!stream) return E_POINTER;
  *stream = nullptr;
  HGlobal block = GlobalAlloc(GMEM_MOVEABLE, initial.size());
  if (!block) return E_OUTOFMEMORY;
  if (!initial.empty()) {
    std::memcpy(GlobalLock(block), initial.data(), initial.size());
    GlobalUnlock(block);
  }
  HRESULT hr = CreateStreamOnHGlobal(block, true, stream);
  // The stream never took the block on failure, so it is freed here.
  if (FAILED(hr)) GlobalFree(block);
  return hr;
}

HRESULT ReadWholeStream(IStream* stream, std::vector<std::uint8_t>* bytes) {
  if (!stream || !bytes) return E_POINTER;
  std::uint64_t size = 0;
  HRESULT hr = stream->GetSize(&size);
  if (SUCCEEDED(hr)) hr = stream->Seek(0, STREAM_SEEK_SET, nullptr);
  if (FAILED(hr)) return hr;
  // Read takes a 32-bit count, so a larger stream is refused rather than read in part.
  if (size > std::numeric_limits<std::uint32_t>::max()) return STG_E_READFAULT;
  bytes->assign(static_cast<std::size_t>(size), 0);
  std::uint32_t read = 0;
  hr = size ? stream->Read(bytes->data(), static_cast<std::uint32_t>(size), &read) : S_OK;
  if (FAILED(hr)) return hr;
  // Trimmed to what Read delivered, in case it gave fewer bytes than the size.
  bytes->resize(read);
  return S_OK;
}

}  // namespace plat::mmc
