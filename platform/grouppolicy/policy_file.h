#pragma once
// The registry policy file ("registry.pol") of a GPO section: the signature "PReg", the format
// version 1, then one record per value, back to back:
//   "[" key NUL ";" value-name NUL ";" type(4) ";" size(4) ";" data(size) "]"
// Text is UTF-16LE, numbers little-endian, and each separator one UTF-16 code unit. Data is
// taken by its size, so data bytes that look like separators are read whole.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/status.h"

namespace plat::gp {

inline constexpr std::uint32_t kPolicyFileSignature = 0x67655250;  // "PReg"
inline constexpr std::uint32_t kPolicyFileVersion = 1;

struct PolicyRecord {
  std::u16string key;         // relative to the section's root; empty for the root itself
  std::u16string value_name;  // empty with type 0 and no data: the key alone
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;

  bool operator==(const PolicyRecord&) const = default;
};

// Reads a whole file. An empty file holds no records. Anything else that is not a complete
// policy file (no signature, a record cut short, a missing bracket or separator) gives
// HresultFromWin32(ERROR_INVALID_DATA), with `why` saying where, and no records.
HRESULT ParsePolicyFile(std::span<const std::uint8_t> bytes, std::vector<PolicyRecord>* records,
                        std::string* why = nullptr);

// The file's bytes: header, then the records in the order given.
std::string FormatPolicyFile(const std::vector<PolicyRecord>& records);

}  // namespace plat::gp
