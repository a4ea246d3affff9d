/*
 * Implements lookups in the key tree, splitting of key paths, conversion of string data between
 * widths, and the helpers that spread hive pointers, deletion and change notifications through a
 * sub-tree. Lookups are linear scans that compare names without regard to case and return the
 * first match. MarkDeleted and RecordChange never run callbacks. They move them into a due list
 * for the caller to run later, and each watch they collect is removed, so it fires once.
 */
#include "platform/registry/key_tree.h"

#include <chrono>

#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/registry/registry.h"

namespace plat::reg::detail {

Key::~Key() {
  // Works through a list instead of recursing, so a deep tree uses heap space, not stack.
  std::vector<std::shared_ptr<Key>> pending = std::move(sub_keys);
  while (!pending.empty()) {
    std::shared_ptr<Key> key = std::move(pending.back());
    pending.pop_back();
    // A key an open handle still holds keeps its sub-keys; it goes when the handle does.
    if (key.use_count() != 1) continue;
    // Moving the children out leaves this key with none, so its own destructor finds nothing to do
    // when `key` goes out of scope.
    for (auto& child : key->sub_keys) pending.push_back(std::move(child));
    key->sub_keys.clear();
  }
}

std::size_t Key::Depth() const {
  std::size_t depth = 0;
  // Counts the ancestors: for root\A\B, B has depth 2. A detached, deleted key has no parent and
  // so counts as 0.
  for (const Key* k = parent; k; k = k->parent) ++depth;
  return depth;
}

std::shared_ptr<Key> Key::FindSubKey(std::string_view wanted) const {
  for (const auto& child : sub_keys)
    if (EqualsNoCase(child->name, wanted)) return child;
  return nullptr;
}

// Compares pointers, not names, so it finds exactly this node.
std::size_t Key::SubKeyIndex(const Key* child) const {
  for (std::size_t i = 0; i < sub_keys.size(); ++i)
    if (sub_keys[i].get() == child) return i;
  // Borrows std::string::npos as the not-found marker, as ValueIndex does.
  return std::string::npos;
}

Value* Key::FindValue(std::string_view wanted) {
  std::size_t i = ValueIndex(wanted);
  return i == std::string::npos ? nullptr : &values[i];
}

std::size_t Key::ValueIndex(std::string_view wanted) const {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (EqualsNoCase(values[i].name, wanted)) return i;
  return std::string::npos;
}

std::uint64_t FileTimeNow() {
  // The Unix epoch expressed as a file time.
  constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ull;
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // Nanoseconds divided by 100 give file-time ticks: one second after the Unix epoch adds
  // 10000000.
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() / 100;
  return kUnixEpochAsFileTime + static_cast<std::uint64_t>(ticks);
}

bool SplitKeyPath(std::string_view path, std::vector<std::string_view>* components) {
  components->clear();
  // An empty path has no components and so names the starting key itself.
  if (path.empty()) return true;
  std::size_t start = 0;
  while (true) {
    // "a\\b" gives "a" and "b". "a\\" and "\\a" each produce an empty part, and "a\\\\b" produces
    // one in the middle; all three return false.
    std::size_t end = path.find('\\', start);
    std::string_view part =
        path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    if (part.empty()) return false;
    components->push_back(part);
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool IsStringType(std::uint32_t type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

std::string DataForWidth(const Value& value, Width width) {
  // Non-string data, and data already stored in the wanted width, are returned unchanged.
  if (!IsStringType(value.type) || value.width == width) return value.data;
  if (width == Width::kWide) {
    // Narrow to wide: UTF-8 becomes UTF-16, and each unit is written low byte first, so "A"
    // becomes 0x41 0x00.
    std::u16string wide = Utf8ToUtf16(value.data);
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    for (char16_t c : wide) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
    return bytes;
  }
  // Wide data is UTF-16LE; a stray odd byte at the end reads as an invalid character.
  std::u16string wide;
  const std::string& b = value.data;
  // Pairs the bytes low byte first: the wide data "a\0\0\0" becomes the units 'a' and 0, which is
  // "a\0" in narrow form.
  for (std::size_t i = 0; i + 1 < b.size(); i += 2)
    wide += static_cast<char16_t>(static_cast<unsigned char>(b[i]) |
                                  static_cast<unsigned char>(b[i + 1]) << 8);
  if (b.size() % 2) wide += static_cast<char16_t>(0xFFFD);
  return Utf16ToUtf8(wide);
}

void SetHive(Key& key, Hive* hive) {
  key.hive = hive;
  // Recursive, so the stack depth follows the tree depth.
  for (auto& child : key.sub_keys) SetHive(*child, hive);
}

void MarkDeleted(Key& key, std::vector<Notification>* due) {
  key.deleted = true;
  // Callbacks are moved into the due list with ERROR_KEY_DELETED, so every watch on a deleted
  // sub-tree fires once before the list is cleared.
  for (auto& w : key.watches) due->push_back({std::move(w.callback), ERROR_KEY_DELETED});
  key.watches.clear();
  for (auto& child : key.sub_keys) MarkDeleted(*child, due);
}

void RecordChange(Key& key, std::uint32_t kind, std::vector<Notification>* due) {
  // Walks from the key up to its hive root. Any matching watch on the key itself fires, but above
  // it only sub-tree watches do. For example, a change at A\B does not fire a watch on A whose
  // subtree is false.
  for (Key* k = &key; k; k = k->parent) {
    auto& watches = k->watches;
    for (auto it = watches.begin(); it != watches.end();) {
      // A watch matches when its filter shares at least one bit with the change kind.
      if ((it->filter & kind) && (k == &key || it->subtree)) {
        due->push_back({std::move(it->callback), ERROR_SUCCESS});
        it = watches.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace plat::reg::detail
