#pragma once
// The in-memory form of a hive: a tree of keys with values. Names are kept as given (UTF-8) and
// looked up without regard to case; sub-keys and values keep their order of creation.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat::reg::detail {

// Which text width a caller works in; string data is converted between the two on access.
enum class Width { kNarrow, kWide };

struct Value {
  std::string name;
  std::uint32_t type = 0;
  std::string data;  // the bytes as the caller gave them
  Width width = Width::kNarrow;  // the width string data was given in
};

struct Hive;

// A pending change notification, registered through one handle.
struct Watch {
  std::uint64_t handle = 0;
  std::uint32_t filter = 0;
  bool subtree = false;
  std::function<void(std::uint32_t)> callback;
};

// A tree is never deeper than reg::kMaxKeyDepth: every key is made by CreateKey or read from a
// hive file, and both refuse deeper keys.
struct Key {
  Key() = default;
  // Takes its sub-tree apart level by level: nested destructors could run out of stack.
  ~Key();
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  std::string name;
  std::string class_name;
  std::uint64_t last_write = 0;  // file time: 100 ns units since 1601-01-01 UTC
  bool is_volatile = false;      // never written to the hive file
  bool deleted = false;
  Key* parent = nullptr;         // null for a hive root and for a deleted key
  Hive* hive = nullptr;
  std::vector<Value> values;
  std::vector<std::shared_ptr<Key>> sub_keys;
  std::vector<Watch> watches;

  std::shared_ptr<Key> FindSubKey(std::string_view name) const;
  std::size_t Depth() const;  // 0 for a hive's root
  std::size_t SubKeyIndex(const Key* child) const;  // position among the sub-keys, or npos
  Value* FindValue(std::string_view name);
  std::size_t ValueIndex(std::string_view name) const;  // npos when absent
};

// The current time as a file time.
std::uint64_t FileTimeNow();

// Splits a key path at backslashes. An empty path gives no components; an empty component
// (leading, trailing or doubled backslash) makes the path invalid.
bool SplitKeyPath(std::string_view path, std::vector<std::string_view>* components);

// Whether the type's data is text that is converted between widths.
bool IsStringType(std::uint32_t type);

// The value's data as seen by a caller of the given width.
std::string DataForWidth(const Value& value, Width width);

// Sets hive pointers below a key (after adopting a sub-tree).
void SetHive(Key& key, Hive* hive);

// A change callback due to run once the registry lock is released.
struct Notification {
  std::function<void(std::uint32_t)> callback;
  std::uint32_t status = 0;
};

// Marks a detached sub-tree deleted; its watches are due with ERROR_KEY_DELETED.
void MarkDeleted(Key& key, std::vector<Notification>* due);

// Records a change of the given kind (notify filter bits) at key: collects the watches it
// satisfies on the key and, for sub-tree watches, above it.
void RecordChange(Key& key, std::uint32_t kind, std::vector<Notification>* due);

}  // namespace plat::reg::detail
