/*
 * Writes a data object's payload to a console stream: a GUID as its bytes, and text as UTF-16 with
 * its terminating null.
 */
#include <string_view>

#include "snapin/framework/snapin_item_impl.h"

HRESULT WriteGuidData(plat::mmc::IStream* stream, const plat::Guid& guid) {
  const auto bytes = guid.ToBytes();
  return stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
}

HRESULT WriteTextData(plat::mmc::IStream* stream, std::u16string_view text) {
  // The null is counted, so "ab" writes six bytes.
  const std::u16string terminated = std::u16string(text) + u'\0';
  return stream->Write(terminated.data(), static_cast<std::uint32_t>(terminated.size() * sizeof(char16_t)),
                       nullptr);
}
