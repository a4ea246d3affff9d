/*
 * Layers typed helpers for strings and DWORDs over detail::QueryValueData and SetValue. Narrow
 * calls use UTF-8 names and data, while wide calls convert their name to UTF-8 and ask
 * QueryValueData for wide data. Wide string data is handled as little-endian UTF-16 bytes, and
 * DWORDs as exactly four little-endian bytes.
 */
#include "platform/registry/registry_values.h"

#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/registry/registry_core.h"

namespace plat::reg {
namespace {

// Only REG_SZ and REG_EXPAND_SZ are accepted by GetString; REG_MULTI_SZ is rejected as
// ERROR_INVALID_DATATYPE.
bool IsText(std::uint32_t type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

std::uint32_t GetValue(HKEY key, std::string_view name, std::uint32_t* type, std::string* data) {
  if (!type || !data) return ERROR_INVALID_PARAMETER;
  return detail::QueryValueData(key, name, detail::Width::kNarrow, type, data);
}

std::uint32_t GetValue(HKEY key, std::u16string_view name, std::uint32_t* type,
                       std::string* data) {
  if (!type || !data) return ERROR_INVALID_PARAMETER;
  return detail::QueryValueData(key, Utf16ToUtf8(name), detail::Width::kWide, type, data);
}

std::uint32_t GetString(HKEY key, std::string_view name, std::string* text) {
  if (!text) return ERROR_INVALID_PARAMETER;
  std::uint32_t type = 0;
  std::string data;
  if (std::uint32_t error = GetValue(key, name, &type, &data)) return error;
  if (!IsText(type)) return ERROR_INVALID_DATATYPE;
  *text = data.substr(0, data.find('\0'));
  return ERROR_SUCCESS;
}

std::uint32_t GetString(HKEY key, std::u16string_view name, std::u16string* text) {
  if (!text) return ERROR_INVALID_PARAMETER;
  std::uint32_t type = 0;
  std::string data;
  if (std::uint32_t error = GetValue(key, name, &type, &data)) return error;
  if (!IsText(type)) return ERROR_INVALID_DATATYPE;
  std::u16string out;
  // Pairs bytes low-first into units and stops at the first zero unit; an odd last byte is
  // dropped. For example, bytes AC 20 00 00 give "€".
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    auto c = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                   static_cast<unsigned char>(data[i + 1]) << 8);
    if (c == 0) break;
    out += c;
  }
  *text = std::move(out);
  return ERROR_SUCCESS;
}

std::uint32_t SetString(HKEY key, std::string_view name, std::string_view text) {
  std::string data(text);
  data += '\0';
  return SetValue(key, name, REG_SZ, data.data(), static_cast<std::uint32_t>(data.size()));
}

std::uint32_t SetString(HKEY key, std::u16string_view name, std::u16string_view text) {
  std::string data;
  for (char16_t c : text) {
    data += static_cast<char>(c & 0xFF);
    data += static_cast<char>(c >> 8);
  }
  // The wide terminator takes two zero bytes, so "ab" is stored as six bytes.
  data.append(2, '\0');
  return SetValue(key, name, REG_SZ, data.data(), static_cast<std::uint32_t>(data.size()));
}

std::uint32_t GetDword(HKEY key, std::string_view name, std::uint32_t* number) {
  if (!number) return ERROR_INVALID_PARAMETER;
  std::uint32_t type = 0;
  std::string data;
  if (std::uint32_t error = GetValue(key, name, &type, &data)) return error;
  // The exact-size check rejects a REG_DWORD stored with any length other than 4.
  if (type != REG_DWORD || data.size() != 4) return ERROR_INVALID_DATATYPE;
  *number = 0;
  for (int i = 0; i < 4; ++i)
    *number |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  return ERROR_SUCCESS;
}

std::uint32_t SetDword(HKEY key, std::string_view name, std::uint32_t number) {
  unsigned char data[4];
  for (int i = 0; i < 4; ++i) data[i] = static_cast<unsigned char>(number >> (8 * i));
  return SetValue(key, name, REG_DWORD, data, sizeof data);
}

}  // namespace plat::reg
