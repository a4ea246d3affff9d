#pragma once
// A module's resource table: every compiled resource keyed by (type, name), in one byte
// string that the generated source embeds in the module. Layout (little-endian):
//   "NRES", u32 format version, u32 total size, u32 entry count,
//   entries: type id, name id, u32 payload offset, u32 payload size,
//   payloads.
// An id is u8 0 + u32 number, or u8 1 + u32 length + UTF-8 name.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/resources/resource_types.h"

namespace plat::res {

// The exported symbol that holds a module's table; each module with resources defines it.
inline constexpr const char* kTableSymbol = "nimba_resources";

struct CompiledResource {
  ResourceId type;
  ResourceId name;
  std::string payload;
};

std::string BuildResourceTable(const std::vector<CompiledResource>& resources);

// Names compare without regard to case; a number never matches a name.
bool SameResourceId(const ResourceId& a, const ResourceId& b);
// "DIALOG 104", "HTML \"IMG\\SEARCH.GIF\"": how messages name a resource.
std::string DescribeResource(const ResourceId& type, const ResourceId& name);

class ResourceTable {
 public:
  static constexpr std::size_t kHeaderSize = 16;

  // Checks the header and every entry against the data; nullopt when anything is off.
  static std::optional<ResourceTable> Open(std::span<const std::uint8_t> data);
  // The total size a table announces in its header (0 when the header is not a table's).
  static std::uint32_t AnnouncedSize(std::span<const std::uint8_t> header);

  std::optional<std::span<const std::uint8_t>> Find(const ResourceId& type,
                                                    const ResourceId& name) const;
  std::size_t size() const { return count_; }

 private:
  ResourceTable(std::span<const std::uint8_t> data, std::uint32_t count) : data_(data), count_(count) {}

  std::span<const std::uint8_t> data_;
  std::uint32_t count_ = 0;
};

}  // namespace plat::res
