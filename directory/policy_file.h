#pragma once
// The registry policy file ("registry.pol"): a "PReg" signature, a version, then entries
// [key;value;type;size;data] in UTF-16LE. The reader delivers each entry to a handler in file
// order; data is taken by its size, so data bytes that look like separators are harmless.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct PolicyEntry {
  std::string key;        // relative to the section root, as 8-bit text
  std::string valueName;  // may be empty, may be a "**del." or "**delVals." marker
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> data;
  std::string text;         // data as a UTF-16 string up to its first NUL (REG_SZ)
  std::int32_t number = 0;  // first 4 data bytes, little-endian, missing bytes as 0 (REG_DWORD)
};

using PolicyEntryHandler = std::function<void(const PolicyEntry&)>;

// How a parse ended, for tools that want to tell a whole file from a damaged one.
enum class PolicyParseEnd {
  kComplete,     // every entry was whole
  kNoSignature,  // not a registry policy file: no entries
  kTruncated,    // the last entry was cut short by the end of the data (delivered partially)
  kMalformed,    // a bracket or separator was missing where one must stand; reading stopped
};

struct PolicyParseResult {
  PolicyParseEnd end = PolicyParseEnd::kComplete;
  std::size_t entries = 0;  // entries delivered
  std::size_t offset = 0;   // byte offset where reading stopped
};

PolicyParseResult ParsePolicyData(std::span<const std::uint8_t> bytes,
                                  const PolicyEntryHandler& handler);

// Reads a registry.pol file given by platform path (UNC paths go through the share table). Returns whether it had the signature; a missing or foreign file
// delivers nothing. `result`, when given, tells how the parse ended.
bool ReadPolicyFile(const std::string& path, const PolicyEntryHandler& handler,
                    PolicyParseResult* result = nullptr);

// The two delete markers a policy file may carry as value names.
bool IsDeleteValueMarker(const std::string& valueName);   // "**del." + name, case-sensitive
bool IsDeleteAllValuesMarker(const std::string& valueName);  // "**delVals.", any case
