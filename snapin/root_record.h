#pragma once
// The root's record in the console file: three strings (the domain's flat name, the
// controller's name, the domain's name), each a 32-bit little-endian count of UTF-16 code
// units followed by those units, without terminator. A string holds at most 255 units.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/mmc/stream.h"

inline constexpr std::uint32_t kMaxRecordString = 255;

// E_INVALIDARG for a string longer than a record holds (nothing is written then).
HRESULT WriteRecordString(plat::mmc::IStream* stream, std::u16string_view text);
// STG_E_READFAULT when the stream ends before the count.
HRESULT ReadRecordCount(plat::mmc::IStream* stream, std::uint32_t* count);
// `count` code units; STG_E_READFAULT when the count is over kMaxRecordString or the stream
// ends first (`text` is then left alone).
HRESULT ReadRecordChars(plat::mmc::IStream* stream, std::uint32_t count, std::u16string* text);
