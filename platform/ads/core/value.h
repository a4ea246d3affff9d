#pragma once
// One attribute value as the client hands it out and takes it in: wide text, 32- or 64-bit
// integers, booleans, bytes, a UTC time or a security descriptor (self-relative binary form).
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ads/core/syntax.h"
#include "platform/base/status.h"

namespace plat::ads {

using Bytes = std::vector<std::uint8_t>;
using Time = std::chrono::sys_seconds;

struct SecurityDescriptorBytes {
  Bytes bytes;
  bool operator==(const SecurityDescriptorBytes&) const = default;
};

class Value {
 public:
  using Storage = std::variant<std::monostate, std::u16string, std::int32_t, std::int64_t, bool,
                               Bytes, Time, SecurityDescriptorBytes>;

  Value() = default;
  Value(std::u16string text) : data_(std::move(text)) {}
  Value(std::u16string_view text) : data_(std::u16string(text)) {}
  Value(const char16_t* text) : data_(std::u16string(text)) {}
  Value(std::int32_t number) : data_(number) {}
  Value(std::int64_t number) : data_(number) {}
  Value(bool flag) : data_(flag) {}
  Value(Bytes bytes) : data_(std::move(bytes)) {}
  Value(Time time) : data_(time) {}
  Value(SecurityDescriptorBytes sd) : data_(std::move(sd)) {}

  const Storage& data() const { return data_; }
  bool empty() const { return std::holds_alternative<std::monostate>(data_); }

  // Typed access; nullptr when the value holds another type.
  const std::u16string* String() const { return std::get_if<std::u16string>(&data_); }
  const std::int32_t* Int32() const { return std::get_if<std::int32_t>(&data_); }
  const std::int64_t* Int64() const { return std::get_if<std::int64_t>(&data_); }
  const bool* Bool() const { return std::get_if<bool>(&data_); }
  const Bytes* Octets() const { return std::get_if<Bytes>(&data_); }
  const Time* UtcTime() const { return std::get_if<Time>(&data_); }
  const SecurityDescriptorBytes* SecurityDescriptor() const {
    return std::get_if<SecurityDescriptorBytes>(&data_);
  }

  bool operator==(const Value&) const = default;

 private:
  Storage data_;
};

// The value as the directory transmits it for an attribute of `syntax` (UTF-8 text, decimal
// numbers, "TRUE"/"FALSE", generalized time, raw bytes). Compatible types are converted (a
// number for a text attribute, decimal text for a number); anything else is
// E_ADS_CANT_CONVERT_DATATYPE, and a malformed DN value ERROR_DS_INVALID_DN_SYNTAX.
HRESULT EncodeValue(const Value& value, Syntax syntax, std::string* wire);

// The value of an attribute of `syntax` from its transmitted form. A number or time that does
// not parse comes back as its text, so nothing read is lost.
Value DecodeValue(std::string_view wire, Syntax syntax);

// Generalized time ("20240131235959.0Z"; also the fractional, offset and two-digit-year UTC
// forms on input). Format always writes the ".0Z" form the directory writes.
bool ParseGeneralizedTime(std::string_view text, Time* out);
std::string FormatGeneralizedTime(Time time);

// Strict decimal parsing of the whole text, with an optional sign.
bool ParseInt64(std::string_view text, std::int64_t* out);

}  // namespace plat::ads
