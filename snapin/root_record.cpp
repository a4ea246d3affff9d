/*
 * Writes and reads the counted UTF-16 strings of the root's record byte by byte in little-endian
 * order, so the layout doesn't depend on the machine. Reading is split into the count and the code
 * units. Both reads fail with STG_E_READFAULT when the stream runs short.
 */
#include "snapin/root_record.h"

#include <array>
#include <vector>

using plat::mmc::IStream;

namespace {

// Reads exactly `size` bytes.
HRESULT ReadExactly(IStream* stream, void* buffer, std::uint32_t size) {
  std::uint32_t read = 0;
  const HRESULT hr = stream->Read(buffer, size, &read);
  if (FAILED(hr)) return hr;
  return read == size ? S_OK : STG_E_READFAULT;
}

}  // namespace

HRESULT WriteRecordString(IStream* stream, std::u16string_view text) {
  if (!stream) return E_POINTER;
  // Checked before anything is built, so a refused string writes no bytes.
  if (text.size() > kMaxRecordString) return E_INVALIDARG;
  const auto count = static_cast<std::uint32_t>(text.size());
  std::vector<std::uint8_t> bytes;
  bytes.reserve(4 + 2 * text.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
}

HRESULT ReadRecordCount(IStream* stream, std::uint32_t* count) {
  if (!stream || !count) return E_POINTER;
  std::array<std::uint8_t, 4> bytes{};
  const HRESULT hr = ReadExactly(stream, bytes.data(), 4);
  // The count is assembled only after a full four-byte read; the top byte is widened first, since
  // shifted by 24 as an int it could reach the sign bit.
  if (FAILED(hr)) return hr;
  *count = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  return S_OK;
}

HRESULT ReadRecordChars(IStream* stream, std::uint32_t count, std::u16string* text) {
  if (!stream || !text) return E_POINTER;
  // The count is checked before the buffer is sized from it.
  if (count > kMaxRecordString) return STG_E_READFAULT;
  std::vector<std::uint8_t> bytes(2 * static_cast<std::size_t>(count));
  // A zero count reads nothing and gives an empty string.
  const HRESULT hr = bytes.empty() ? S_OK : ReadExactly(stream, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  if (FAILED(hr)) return hr;
  std::u16string read(count, u'\0');
  for (std::uint32_t i = 0; i < count; ++i) read[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  *text = std::move(read);
  return S_OK;
}
