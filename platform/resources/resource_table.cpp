/*
 * Packs compiled resources into one byte string and finds them again by (type, name).
 * BuildResourceTable writes a header, then an index of ids with payload offsets and sizes, then
 * the payloads in the same order. Open checks that string once, entry by entry, and Find then
 * walks the same index without checking again. A ResourceTable only views the bytes it was opened
 * on, so those bytes must outlive it.
 */
#include "platform/resources/resource_table.h"

#include <cstring>

#include "platform/base/text.h"
#include "platform/resources/byte_codec.h"

namespace plat::res {
namespace {

constexpr char kMagic[4] = {'N', 'R', 'E', 'S'};
constexpr std::uint32_t kFormatVersion = 1;

void WriteId(ByteWriter& w, const ResourceId& id) {
  if (const auto* n = std::get_if<std::uint32_t>(&id)) {
    w.U8(0);
    w.U32(*n);
  } else {
    w.U8(1);
    w.Str(std::get<std::string>(id));
  }
}

// Tag 0 is a number and tag 1 a name. Any other tag, or a short read, fails and leaves *id
// unassigned.
bool ReadId(ByteReader& r, ResourceId* id) {
  std::uint8_t tag;
  if (!r.U8(&tag)) return false;
  if (tag == 0) {
    std::uint32_t n;
    if (!r.U32(&n)) return false;
    *id = n;
    return true;
  }
  std::string s;
  if (tag != 1 || !r.Str(&s)) return false;
  *id = std::move(s);
  return true;
}

const char* TypeName(std::uint32_t type) {
  switch (type) {
    case resource_type::kBitmap: return "BITMAP";
    case resource_type::kIcon: return "ICON";
    case resource_type::kMenu: return "MENU";
    case resource_type::kDialog: return "DIALOG";
    case resource_type::kString: return "STRING";
    case resource_type::kHtml: return "HTML";
    default: return nullptr;
  }
}

}  // namespace

// Comparing the variant index first keeps the std::get calls below from throwing, and it means a
// number never equals a name.
bool SameResourceId(const ResourceId& a, const ResourceId& b) {
  if (a.index() != b.index()) return false;
  if (const auto* n = std::get_if<std::uint32_t>(&a)) return *n == std::get<std::uint32_t>(b);
  return EqualsNoCase(std::get<std::string>(a), std::get<std::string>(b));
}

// For example, (kDialog, 104) gives DIALOG 104 and (99, "X") gives type 99 "X". A named type is
// printed as it stands.
std::string DescribeResource(const ResourceId& type, const ResourceId& name) {
  std::string text;
  if (const auto* n = std::get_if<std::uint32_t>(&type)) {
    const char* known = TypeName(*n);
    text = known ? known : "type " + std::to_string(*n);
  } else {
    text = std::get<std::string>(type);
  }
  if (const auto* n = std::get_if<std::uint32_t>(&name)) return text + " " + std::to_string(*n);
  return text + " \"" + std::get<std::string>(name) + "\"";
}

std::string BuildResourceTable(const std::vector<CompiledResource>& resources) {
  ByteWriter index;
  std::vector<std::size_t> offset_fields;
  for (const CompiledResource& r : resources) {
    WriteId(index, r.type);
    WriteId(index, r.name);
    // Remembers where this entry's offset field sits, because the offset depends on the size of
    // the whole index.
    offset_fields.push_back(index.size());
    index.U32(0);  // patched below, once the index size is known
    index.U32(static_cast<std::uint32_t>(r.payload.size()));
  }
  // Payloads start after the header and the index. One entry with a numeric type and name takes
  // 5+5+8 = 18 index bytes, so its payload sits at 16+18 = 34, and a 4-byte payload makes the
  // total 38.
  std::size_t offset = ResourceTable::kHeaderSize + index.size();
  for (std::size_t i = 0; i < resources.size(); ++i) {
    index.PatchU32(offset_fields[i], static_cast<std::uint32_t>(offset));
    offset += resources[i].payload.size();
  }
  ByteWriter w;
  w.Raw(std::string_view(kMagic, 4));
  w.U32(kFormatVersion);
  w.U32(static_cast<std::uint32_t>(offset));
  w.U32(static_cast<std::uint32_t>(resources.size()));
  w.Raw(index.bytes());
  for (const CompiledResource& r : resources) w.Raw(r.payload);
  return w.Take();
}

std::uint32_t ResourceTable::AnnouncedSize(std::span<const std::uint8_t> header) {
  // A wrong magic or format version yields 0, which Open rejects because it is smaller than the
  // header.
  if (header.size() < kHeaderSize || std::memcmp(header.data(), kMagic, 4) != 0) return 0;
  ByteReader r(header.subspan(4));
  std::uint32_t version, total;
  if (!r.U32(&version) || version != kFormatVersion || !r.U32(&total)) return 0;
  return total;
}

std::optional<ResourceTable> ResourceTable::Open(std::span<const std::uint8_t> data) {
  std::uint32_t total = AnnouncedSize(data);
  if (total < kHeaderSize || total > data.size()) return std::nullopt;
  // Bytes past the announced total are dropped, so offsets are checked only against the table
  // itself.
  data = data.first(total);
  ByteReader r(data.subspan(12));
  std::uint32_t count;
  // 18 is the smallest entry possible: at least 5 bytes per id (a tag plus a u32) and 8 for offset
  // and size.
  if (!r.Count(&count, 18)) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    ResourceId type, name;
    std::uint32_t offset, size;
    if (!ReadId(r, &type) || !ReadId(r, &name) || !r.U32(&offset) || !r.U32(&size)) return std::nullopt;
    // Comparing size with total - offset, instead of adding offset + size, cannot overflow a u32.
    if (offset < kHeaderSize || offset > total || size > total - offset) return std::nullopt;
  }
  return ResourceTable(data, count);
}

std::optional<std::span<const std::uint8_t>> ResourceTable::Find(const ResourceId& type,
                                                                  const ResourceId& name) const {
  // The read results are ignored because Open already checked every entry of this same data.
  ByteReader r(data_.subspan(kHeaderSize));
  for (std::uint32_t i = 0; i < count_; ++i) {
    ResourceId t, n;
    std::uint32_t offset, size;
    ReadId(r, &t);
    ReadId(r, &n);
    r.U32(&offset);
    r.U32(&size);
    if (SameResourceId(t, type) && SameResourceId(n, name)) return data_.subspan(offset, size);
  }
  return std::nullopt;
}

}  // namespace plat::res
