/*
 * Saves and loads a registry key tree as one byte string. The header holds magic, format version,
 * the CRC-32 of the payload and the payload size. Key records follow, written depth first, with
 * volatile sub-keys and their subtrees left out. Numbers are little-endian and texts are
 * length-prefixed. Parsing checks the header, size and checksum before decoding anything. It then
 * rebuilds the tree recursively with depth, count and name checks, and rejects leftover bytes.
 */
#include "platform/registry/hive_file.h"

#include <array>
#include <set>
#include <vector>

#include "platform/base/text.h"
#include "platform/registry/registry.h"

namespace plat::reg::detail {
namespace {

constexpr std::string_view kMagic = "NIMBAHIV";
constexpr std::uint32_t kFormatVersion = 1;
// Magic, version, checksum and payload size: 24 bytes before the payload.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8;

// The usual reflected CRC-32 with initial and final inversion, as zlib computes it; the table is
// built once, on first use.
std::uint32_t Crc32(std::string_view bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Low byte first, for both widths.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}
void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(v >> (8 * i));
}
// A 32-bit length, then the bytes, with no terminator.
void PutText(std::string& out, std::string_view s) {
  PutU32(out, static_cast<std::uint32_t>(s.size()));
  out += s;
}

// The key's own record: name, class, time, values, and how many sub-keys follow.
void PutKeyRecord(std::string& out, const Key& key) {
  PutText(out, key.name);
  PutText(out, key.class_name);
  PutU64(out, key.last_write);
  PutU32(out, static_cast<std::uint32_t>(key.values.size()));
  for (const auto& v : key.values) {
    PutText(out, v.name);
    PutU32(out, v.type);
    out += static_cast<char>(v.width == Width::kWide ? 1 : 0);
    PutText(out, v.data);
  }
  std::uint32_t kept = 0;
  // Counts only non-volatile children, matching what PutTree writes, so the reader expects exactly
  // those records.
  for (const auto& child : key.sub_keys) kept += child->is_volatile ? 0 : 1;
  PutU32(out, kept);
}

// The records depth first, each key before its sub-keys, without recursion.
void PutTree(std::string& out, const Key& root) {
  struct Level {
    const Key* key;
    std::size_t next_child;
  };
  // Each level remembers the next child to visit, so a deep tree uses heap memory instead of call
  // stack.
  std::vector<Level> path{{&root, 0}};
  PutKeyRecord(out, root);
  while (!path.empty()) {
    Level& level = path.back();
    const auto& children = level.key->sub_keys;
    // A skipped volatile child takes its whole subtree with it.
    while (level.next_child < children.size() && children[level.next_child]->is_volatile)
      ++level.next_child;
    if (level.next_child == children.size()) {
      path.pop_back();
      continue;
    }
    const Key& child = *children[level.next_child++];
    PutKeyRecord(out, child);
    // The child's record is written already; its own children come next, before its siblings.
    path.push_back({&child, 0});
  }
}

// Each read returns false when too few bytes remain, and callers stop at the first failure.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  bool U8(std::uint8_t* v) {
    if (rest_.empty()) return false;
    *v = static_cast<std::uint8_t>(rest_[0]);
    rest_.remove_prefix(1);
    return true;
  }
  bool U32(std::uint32_t* v) { return Fixed(v, 4); }
  bool U64(std::uint64_t* v) { return Fixed(v, 8); }
  bool Text(std::string* s) {
    std::uint32_t n = 0;
    // The length is checked against what is left, so a bogus length cannot read past the payload.
    if (!U32(&n) || n > rest_.size()) return false;
    s->assign(rest_.substr(0, n));
    rest_.remove_prefix(n);
    return true;
  }
  std::size_t left() const { return rest_.size(); }

 private:
  template <typename T>
  bool Fixed(T* v, int n) {
    if (rest_.size() < static_cast<std::size_t>(n)) return false;
    T x = 0;
    for (int i = 0; i < n; ++i)
      x |= static_cast<T>(static_cast<unsigned char>(rest_[i])) << (8 * i);
    *v = x;
    rest_.remove_prefix(n);
    return true;
  }
  std::string_view rest_;
};

bool ReadKey(Reader& in, Key* key, std::size_t depth, std::string* problem) {
  // Bounds recursion on deeply nested input; the comma expression sets problem and returns false.
  if (depth > kMaxKeyDepth) return *problem = "keys nested too deeply", false;
  std::uint32_t count = 0;
  if (!in.Text(&key->name) || !in.Text(&key->class_name) || !in.U64(&key->last_write) ||
      !in.U32(&count))
    return *problem = "truncated key record", false;
  // Each value takes at least 13 bytes, so a count beyond that is a lie, not a reason to allocate.
  if (count > in.left() / 13) return *problem = "bad value count", false;
  key->values.resize(count);
  for (auto& v : key->values) {
    std::uint8_t width = 0;
    if (!in.Text(&v.name) || !in.U32(&v.type) || !in.U8(&width) || width > 1 || !in.Text(&v.data))
      return *problem = "truncated value record", false;
    v.width = width ? Width::kWide : Width::kNarrow;
  }
  // Value names must be unique without regard to case; the set holds views into the values, which
  // are not resized after this point.
  std::set<std::string_view, LessNoCase> names;
  for (const auto& v : key->values)
    if (!names.insert(v.name).second) return *problem = "duplicate value name", false;
  names.clear();
  if (!in.U32(&count)) return *problem = "truncated key record", false;
  // A sub-key record needs at least 24 bytes (two empty texts 4+4, time 8, two counts 4+4), so a
  // larger count cannot be true.
  if (count > in.left() / 24) return *problem = "bad sub-key count", false;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto child = std::make_shared<Key>();
    if (!ReadKey(in, child.get(), depth + 1, problem)) return false;
    // Checked on each child, so only the root may have an empty name; sub-key names may not
    // contain a backslash.
    if (child->name.empty() || child->name.find('\\') != std::string::npos)
      return *problem = "bad key name", false;
    child->parent = key;
    key->sub_keys.push_back(std::move(child));
  }
  for (const auto& child : key->sub_keys)
    if (!names.insert(child->name).second) return *problem = "duplicate key name", false;
  return true;
}

}  // namespace

std::string SerializeHive(const Key& root) {
  std::string payload;
  PutTree(payload, root);
  // The payload is built first, so the checksum and size cover it in full.
  std::string out(kMagic);
  PutU32(out, kFormatVersion);
  PutU32(out, Crc32(payload));
  PutU64(out, payload.size());
  return out + payload;
}

std::shared_ptr<Key> ParseHive(std::string_view bytes, std::string* problem) {
  // Too short for a header, or the wrong magic: not a hive at all.
  if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic) {
    *problem = "not a hive file";
    return nullptr;
  }
  Reader header(bytes.substr(kMagic.size(), kHeaderSize - kMagic.size()));
  std::uint32_t version = 0, crc = 0;
  std::uint64_t size = 0;
  // These reads cannot fail, because the length test above guarantees all 16 header bytes.
  header.U32(&version);
  header.U32(&crc);
  header.U64(&size);
  std::string_view payload = bytes.substr(kHeaderSize);
  if (version != kFormatVersion) {
    *problem = "unknown format version " + std::to_string(version);
    return nullptr;
  }
  // An exact size match rejects both truncated and padded files before the checksum is computed.
  if (size != payload.size()) {
    *problem = "size does not match (truncated or extended file)";
    return nullptr;
  }
  if (Crc32(payload) != crc) {
    *problem = "checksum mismatch";
    return nullptr;
  }
  auto root = std::make_shared<Key>();
  Reader in(payload);
  if (!ReadKey(in, root.get(), 0, problem)) return nullptr;
  // The key tree must use the payload exactly.
  if (in.left() != 0) {
    *problem = "trailing bytes after the key tree";
    return nullptr;
  }
  return root;
}

}  // namespace plat::reg::detail
