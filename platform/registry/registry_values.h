#pragma once
// Typed shortcuts over QueryValue and SetValue for the common value kinds.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

namespace plat::reg {

// The value's type and data as a caller of that name's width reads them.
std::uint32_t GetValue(HKEY key, std::string_view name, std::uint32_t* type, std::string* data);
std::uint32_t GetValue(HKEY key, std::u16string_view name, std::uint32_t* type, std::string* data);

// The text of a REG_SZ or REG_EXPAND_SZ value up to its first zero (the terminator is optional
// in the stored data). Other types: ERROR_INVALID_DATATYPE.
std::uint32_t GetString(HKEY key, std::string_view name, std::string* text);
std::uint32_t GetString(HKEY key, std::u16string_view name, std::u16string* text);

// Stores text as REG_SZ with its terminating zero.
std::uint32_t SetString(HKEY key, std::string_view name, std::string_view text);
std::uint32_t SetString(HKEY key, std::u16string_view name, std::u16string_view text);

// A 4-byte REG_DWORD value; any other type or size: ERROR_INVALID_DATATYPE.
std::uint32_t GetDword(HKEY key, std::string_view name, std::uint32_t* number);
std::uint32_t SetDword(HKEY key, std::string_view name, std::uint32_t number);

}  // namespace plat::reg
