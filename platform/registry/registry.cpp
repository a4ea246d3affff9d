/*
 * Implements the public registry calls on top of the key tree and the hive store. Each call builds
 * a Call, which takes the process-wide mutex and resolves the HKEY to a hive and key. For a change
 * to a persisted hive it takes the cross-process write lock, then refreshes the hive from its file
 * and checks access. Changing calls edit the tree first; Commit then writes the file, and if that
 * fails an undo lambda restores the tree. Notifications are recorded only after the write
 * succeeds, and the collected callbacks run once Call has released every lock. Open handles are
 * numbers in a map of OpenHandle entries, while the predefined roots are fixed values resolved
 * without an entry.
 */
#include "platform/registry/registry.h"

#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/base/state.h"
#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/registry/hive_store.h"
#include "platform/registry/registry_core.h"

namespace plat::reg {
namespace {

using detail::Hive;
using detail::Key;
using detail::Notification;
using detail::Value;
using detail::Width;

// Root handles are the kRootCount values starting at kFirstRoot. kFirstRoot + 2, for example, is
// index 2, "HKEY_LOCAL_MACHINE.hive".
constexpr std::uintptr_t kFirstRoot = 0x80000000;
constexpr const char* kHiveFiles[] = {"HKEY_CLASSES_ROOT.hive", "HKEY_CURRENT_USER.hive",
                                      "HKEY_LOCAL_MACHINE.hive"};
constexpr std::size_t kRootCount = std::size(kHiveFiles);

std::optional<std::size_t> RootIndex(HKEY key) {
  auto v = reinterpret_cast<std::uintptr_t>(key);
  // Any other value is looked up as an opened handle id.
  if (v >= kFirstRoot && v < kFirstRoot + kRootCount) return v - kFirstRoot;
  return std::nullopt;
}

// Keeps only the key-specific rights and expands the generic and maximum bits. GENERIC_READ alone
// becomes KEY_READ, and unknown bits are dropped.
std::uint32_t MapAccess(std::uint32_t access) {
  std::uint32_t mapped = access & KEY_ALL_ACCESS;
  if (access & (MAXIMUM_ALLOWED | GENERIC_ALL)) mapped |= KEY_ALL_ACCESS;
  if (access & GENERIC_READ) mapped |= KEY_READ;
  if (access & GENERIC_WRITE) mapped |= KEY_WRITE;
  return mapped;
}

// Holds shared ownership, so an open handle keeps its key and hive alive even after the key is
// deleted or the roots are reset.
struct OpenHandle {
  std::shared_ptr<Hive> hive;
  std::shared_ptr<Key> key;
  std::uint32_t access = 0;
};

// Set when the state below is destroyed (at exit, or when a module holding its own copy of this
// library is unloaded); later calls fail instead of touching freed state.
bool g_state_gone = false;

struct State {
  ~State() { g_state_gone = true; }

  std::mutex mutex;
  std::unordered_map<std::uintptr_t, OpenHandle> handles;
  // Handle ids start at 0x1000 and only increase, so a closed id is not handed out again.
  std::uintptr_t next_handle = 0x1000;
  std::filesystem::path folder;  // where the persisted roots below were loaded from
  std::shared_ptr<Hive> roots[kRootCount];
};

State& Registry() {
  // Constructed on first use; its destructor sets g_state_gone at exit.
  static State state;
  return state;
}

// One registry call: holds the lock (and, for a change to a persisted hive, the hive's write
// lock), resolves the handle, and runs the due change callbacks once everything is released.
class Call {
 public:
  Call() : state_(Registry()), lock_(state_.mutex) {}
  // Locks are released before callbacks run, because a callback may call back into the registry
  // and std::mutex is not recursive. Exceptions from a callback are swallowed, so every due
  // callback gets its turn.
  ~Call() {
    write_lock_.Release();
    lock_.unlock();
    for (auto& n : due_) {
      try {
        n.callback(n.status);
      } catch (...) {
        // A callback's failure is its own; the registry call has completed.
      }
    }
  }

  // Resolves `handle` for an operation that needs the `needed` access rights.
  std::uint32_t Begin(HKEY handle, std::uint32_t needed, bool changes) {
    // Predefined roots always carry full access.
    std::uint32_t access = KEY_ALL_ACCESS;
    if (auto root = RootIndex(handle)) {
      hive_ = PersistedRoot(*root);
      key_ = hive_->root;
    } else {
      auto it = state_.handles.find(reinterpret_cast<std::uintptr_t>(handle));
      if (it == state_.handles.end()) return ERROR_INVALID_HANDLE;
      hive_ = it->second.hive;
      key_ = it->second.key;
      access = it->second.access;
      // handle_id_ stays 0 for root handles, so watches set through a root are recorded under id
      // 0.
      handle_id_ = it->first;
    }
    // The write lock is taken before the refresh, so no other writer can change the file between
    // reading it and writing the change back.
    if (changes && hive_->persisted()) {
      if (std::uint32_t error = write_lock_.Acquire(*hive_)) return error;
    }
    // Every call refreshes, so changes written by other processes show up on the next call.
    if (std::uint32_t error = detail::RefreshHive(*hive_, &due_)) return error;
    // Checked after the refresh, which may have just marked the key deleted.
    if (key_->deleted) return ERROR_KEY_DELETED;
    // Every needed bit must be present; needed == 0 always passes.
    if ((access & needed) != needed) return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
  }

  // Writes a change through to the hive file; when that fails the change is undone.
  template <typename Undo>
  std::uint32_t Commit(bool touches_file, Undo undo) {
    // Private hives, and changes that only touch volatile keys, never write the file.
    if (!hive_->persisted() || !touches_file) return ERROR_SUCCESS;
    std::uint32_t error = detail::WriteHive(*hive_);
    // The undo runs while the locks are still held, so no other call sees the half-made change.
    if (error != ERROR_SUCCESS) undo();
    return error;
  }

  HKEY NewHandle(std::shared_ptr<Key> key, std::uint32_t access) {
    std::uintptr_t id = state_.next_handle++;
    state_.handles[id] = OpenHandle{hive_, std::move(key), MapAccess(access)};
    return reinterpret_cast<HKEY>(id);
  }

  // Resolves the path relative to the handle's key, matching names without regard to case; an
  // empty path yields the key itself.
  std::uint32_t Walk(std::string_view path, std::shared_ptr<Key>* found) {
    std::vector<std::string_view> parts;
    if (!detail::SplitKeyPath(path, &parts)) return ERROR_BAD_PATHNAME;
    std::shared_ptr<Key> at = key_;
    for (auto part : parts) {
      at = at->FindSubKey(part);
      if (!at) return ERROR_FILE_NOT_FOUND;
    }
    *found = std::move(at);
    return ERROR_SUCCESS;
  }

  State& state() { return state_; }
  Hive& hive() { return *hive_; }
  const std::shared_ptr<Key>& key() const { return key_; }
  std::uintptr_t handle_id() const { return handle_id_; }
  std::vector<Notification>& due() { return due_; }

 private:
  // The state folder is read on every call. If it has changed, all cached roots are dropped so the
  // next use loads from the new folder, while open handles keep their old hive.
  std::shared_ptr<Hive> PersistedRoot(std::size_t index) {
    auto folder = StateFolder() / "registry";
    if (folder != state_.folder) {
      for (auto& r : state_.roots) r.reset();
      state_.folder = folder;
    }
    auto& root = state_.roots[index];
    // Created unloaded; its first refresh reads the file.
    if (!root) root = detail::NewFileHive(folder / kHiveFiles[index]);
    return root;
  }

  State& state_;
  std::vector<Notification> due_;  // declared before the locks: run after they are released
  std::unique_lock<std::mutex> lock_;
  detail::HiveWriteLock write_lock_;
  std::shared_ptr<Hive> hive_;
  std::shared_ptr<Key> key_;
  std::uintptr_t handle_id_ = 0;
};

// Runs a registry call, turning an allocation failure into its error number.
template <typename F>
std::uint32_t Guarded(F body) {
  // After the static State is destroyed, every call fails without touching it.
  if (g_state_gone) return ERROR_INVALID_HANDLE;
  try {
    // Only allocation failure is converted; any other exception propagates to the caller.
    return body();
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  }
}

// Clears the parent pointer before erasing; the node lives on as long as something else holds it.
void Detach(Key& parent, std::size_t index) {
  parent.sub_keys[index]->parent = nullptr;
  parent.sub_keys.erase(parent.sub_keys.begin() + static_cast<std::ptrdiff_t>(index));
}

// Inserting at the recorded index restores the original order of the sub-keys.
void Reattach(Key& parent, std::size_t index, std::shared_ptr<Key> child) {
  child->parent = &parent;
  parent.sub_keys.insert(parent.sub_keys.begin() + static_cast<std::ptrdiff_t>(index),
                         std::move(child));
}

// Length in UTF-16 units for wide callers and in bytes for narrow ones: "é" is 2 bytes but 1 unit.
std::uint32_t Measure(std::string_view utf8, Width width) {
  return static_cast<std::uint32_t>(width == Width::kWide ? Utf8ToUtf16(utf8).size()
                                                          : utf8.size());
}

}  // namespace

std::uint32_t OpenKey(HKEY key, std::string_view sub_key, std::uint32_t access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return Guarded([&]() -> std::uint32_t {
    Call call;
    // Opening needs no rights on the parent and no write lock.
    if (std::uint32_t error = call.Begin(key, 0, false)) return error;
    std::shared_ptr<Key> target;
    if (std::uint32_t error = call.Walk(sub_key, &target)) return error;
    *result = call.NewHandle(std::move(target), access);
    return ERROR_SUCCESS;
  });
}

std::uint32_t CreateKey(HKEY key, std::string_view sub_key, std::string_view class_name,
                        std::uint32_t options, std::uint32_t access, HKEY* result,
                        std::uint32_t* disposition) {
  // REG_OPTION_VOLATILE is the only option accepted.
  if (!result || (options & ~REG_OPTION_VOLATILE)) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return Guarded([&]() -> std::uint32_t {
    std::vector<std::string_view> parts;
    // The path is split before the lock is taken, so a malformed path fails without touching
    // state.
    if (!detail::SplitKeyPath(sub_key, &parts)) return ERROR_BAD_PATHNAME;
    Call call;
    if (std::uint32_t error = call.Begin(key, KEY_CREATE_SUB_KEY, true)) return error;
    // Existing components count toward the limit too: a key at depth 3 plus "a\\b" reaches depth
    // 5, which must not exceed kMaxKeyDepth.
    if (call.key()->Depth() + parts.size() > kMaxKeyDepth) return ERROR_BAD_PATHNAME;
    const bool make_volatile = options & REG_OPTION_VOLATILE;
    std::shared_ptr<Key> at = call.key();
    std::shared_ptr<Key> first_new;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (auto child = at->FindSubKey(parts[i])) {
        at = std::move(child);
        continue;
      }
      // Only an existing key can be volatile here, so nothing has been created yet.
      if (at->is_volatile && !make_volatile) return ERROR_CHILD_MUST_BE_VOLATILE;
      auto child = std::make_shared<Key>();
      child->name = std::string(parts[i]);
      // Only the last component gets the class name; intermediate keys are created without one.
      if (i + 1 == parts.size()) child->class_name = std::string(class_name);
      child->last_write = detail::FileTimeNow();
      child->is_volatile = make_volatile;
      child->hive = &call.hive();
      child->parent = at.get();
      at->sub_keys.push_back(child);
      if (!first_new) first_new = child;
      at = std::move(child);
    }
    // first_new heads the chain of new keys, so detaching it in the undo removes the whole chain.
    if (first_new) {
      Key& parent = *first_new->parent;
      parent.last_write = detail::FileTimeNow();
      // Whether the file is written depends on whether the new chain is volatile.
      std::uint32_t error = call.Commit(!first_new->is_volatile, [&] {
        Detach(parent, parent.SubKeyIndex(first_new.get()));
      });
      if (error) return error;
      // One name-change notification, on the parent of the topmost new key.
      detail::RecordChange(parent, REG_NOTIFY_CHANGE_NAME, &call.due());
    }
    if (disposition) *disposition = first_new ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = call.NewHandle(std::move(at), access);
    return ERROR_SUCCESS;
  });
}

std::uint32_t CloseKey(HKEY key) {
  // Closing a root, or closing anything after teardown, succeeds and does nothing.
  if (RootIndex(key) || g_state_gone) return ERROR_SUCCESS;
  return Guarded([&]() -> std::uint32_t {
    Call call;
    auto& handles = call.state().handles;
    auto it = handles.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == handles.end()) return ERROR_INVALID_HANDLE;
    // Watches registered through this handle are cancelled; their callbacks get
    // ERROR_INVALID_HANDLE once the lock is released.
    auto& watches = it->second.key->watches;
    for (auto w = watches.begin(); w != watches.end();) {
      if (w->handle == it->first) {
        call.due().push_back({std::move(w->callback), ERROR_INVALID_HANDLE});
        w = watches.erase(w);
      } else {
        ++w;
      }
    }
    // Dropping the entry releases the handle's share of the key and hive.
    handles.erase(it);
    return ERROR_SUCCESS;
  });
}

// Takes a key out of its parent with everything below it; the change is undone when it cannot
// be written.
std::uint32_t RemoveSubKey(Call& call, const std::shared_ptr<Key>& target) {
  // target must have a parent. DeleteKey checks this, and a non-empty path in DeleteTree always
  // walks to a child.
  Key* parent = target->parent;
  std::size_t index = parent->SubKeyIndex(target.get());
  Detach(*parent, index);
  parent->last_write = detail::FileTimeNow();
  std::uint32_t error =
      call.Commit(!target->is_volatile, [&] { Reattach(*parent, index, target); });
  if (error) return error;
  // Deletion is marked only after the write succeeds, so a failed write leaves the tree and its
  // watches untouched.
  detail::MarkDeleted(*target, &call.due());
  detail::RecordChange(*parent, REG_NOTIFY_CHANGE_NAME, &call.due());
  return ERROR_SUCCESS;
}

std::uint32_t DeleteKey(HKEY key, std::string_view sub_key) {
  return Guarded([&]() -> std::uint32_t {
    Call call;
    if (std::uint32_t error = call.Begin(key, 0, true)) return error;
    std::shared_ptr<Key> target;
    if (std::uint32_t error = call.Walk(sub_key, &target)) return error;
    // A root, or any key that still has sub-keys, is refused with ERROR_ACCESS_DENIED.
    if (!target->parent || !target->sub_keys.empty()) return ERROR_ACCESS_DENIED;
    return RemoveSubKey(call, target);
  });
}

std::uint32_t DeleteTree(HKEY key, std::string_view sub_key) {
  return Guarded([&]() -> std::uint32_t {
    Call call;
    if (std::uint32_t error =
            call.Begin(key, DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, true))
      return error;
    // With an empty path, the handle's key stays and only its contents go.
    if (sub_key.empty()) {
      // The key stays; its contents go.
      Key& k = *call.key();
      // Moved aside so that the undo can put them back.
      auto sub_keys = std::move(k.sub_keys);
      auto values = std::move(k.values);
      k.sub_keys.clear();
      k.values.clear();
      k.last_write = detail::FileTimeNow();
      std::uint32_t error = call.Commit(!k.is_volatile, [&] {
        k.sub_keys = std::move(sub_keys);
        k.values = std::move(values);
      });
      if (error) return error;
      // Only after the write succeeds are the old children detached and marked deleted.
      for (auto& child : sub_keys) {
        child->parent = nullptr;
        detail::MarkDeleted(*child, &call.due());
      }
      detail::RecordChange(k, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, &call.due());
      return ERROR_SUCCESS;
    }
    std::shared_ptr<Key> target;
    if (std::uint32_t error = call.Walk(sub_key, &target)) return error;
    // Unlike DeleteKey, this removes the target however many sub-keys it has.
    return RemoveSubKey(call, target);
  });
}

std::uint32_t DeleteValue(HKEY key, std::string_view name) {
  return Guarded([&]() -> std::uint32_t {
    Call call;
    if (std::uint32_t error = call.Begin(key, KEY_SET_VALUE, true)) return error;
    Key& k = *call.key();
    std::size_t index = k.ValueIndex(name);
    if (index == std::string::npos) return ERROR_FILE_NOT_FOUND;
    auto at = k.values.begin() + static_cast<std::ptrdiff_t>(index);
    // Kept so the undo can reinsert it at the same index.
    Value removed = std::move(*at);
    k.values.erase(at);
    k.last_write = detail::FileTimeNow();
    std::uint32_t error = call.Commit(!k.is_volatile, [&] {
      k.values.insert(k.values.begin() + static_cast<std::ptrdiff_t>(index), std::move(removed));
    });
    if (error) return error;
    detail::RecordChange(k, REG_NOTIFY_CHANGE_LAST_SET, &call.due());
    return ERROR_SUCCESS;
  });
}

std::uint32_t FlushKey(HKEY key) {
  return Guarded([&]() -> std::uint32_t {
    Call call;
    // Changes are already written by Commit; flushing only resolves the handle and refreshes the
    // hive.
    return call.Begin(key, 0, false);
  });
}

std::uint32_t NotifyChangeKeyValue(HKEY key, bool watch_subtree, std::uint32_t filter,
                                   ChangeCallback callback) {
  constexpr std::uint32_t kAllFilters = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES |
                                        REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_SECURITY;
  // A callback is required, and the filter must be non-zero and use only the four known bits.
  if (!callback || filter == 0 || (filter & ~kAllFilters)) return ERROR_INVALID_PARAMETER;
  return Guarded([&]() -> std::uint32_t {
    Call call;
    if (std::uint32_t error = call.Begin(key, KEY_NOTIFY, false)) return error;
    // A watch fires once and is then removed. Its handle id lets CloseKey cancel it.
    call.key()->watches.push_back({call.handle_id(), filter, watch_subtree, std::move(callback)});
    return ERROR_SUCCESS;
  });
}

std::uint32_t CreatePrivateHive(HKEY* root) {
  if (!root) return ERROR_INVALID_PARAMETER;
  *root = nullptr;
  return Guarded([&]() -> std::uint32_t {
    // The new hive is reachable only through the returned handle, which starts with full access.
    auto hive = detail::NewPrivateHive();
    Call call;
    std::uintptr_t id = call.state().next_handle++;
    call.state().handles[id] = OpenHandle{hive, hive->root, KEY_ALL_ACCESS};
    *root = reinterpret_cast<HKEY>(id);
    return ERROR_SUCCESS;
  });
}

std::string HiveFileProblem(HKEY root) {
  if (!RootIndex(root) || g_state_gone) return {};
  try {
    Call call;
    // The result is ignored. The refresh itself sets the problem text on failure and clears it on
    // success.
    call.Begin(root, 0, false);
    return call.hive().problem;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  }
}

namespace detail {

// Entries are addressed by index in creation order, so a change between calls shifts the indexes.
std::uint32_t EnumKeyEntry(HKEY key, std::uint32_t index, std::string* name,
                           std::string* class_name, std::uint64_t* last_write_time) {
  return Guarded([&]() -> std::uint32_t {
    Call call;
    if (std::uint32_t error = call.Begin(key, KEY_ENUMERATE_SUB_KEYS, false)) return error;
    const auto& subs = call.key()->sub_keys;
    if (index >= subs.size()) return ERROR_NO_MORE_ITEMS;
    const Key& k = *subs[index];
    *name = k.name;
    *class_name = k.class_name;
    *last_write_time = k.last_write;
    return ERROR_SUCCESS;
  });
}

std::uint32_t EnumValueEntry(HKEY key, std::uint32_t index, Width width, std::string* name,
                             std::uint32_t* type, std::string* data) {
  return Guarded([&]() -> std::uint32_t {
    Call call;
    if (std::uint32_t error = call.Begin(key, KEY_QUERY_VALUE, false)) return error;
    const auto& values = call.key()->values;
    if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
    *name = values[index].name;
    *type = values[index].type;
    *data = DataForWidth(values[index], width);
    return ERROR_SUCCESS;
  });
}

std::uint32_t QueryKeyInfo(HKEY key, Width width, KeyInfo* info) {
  return Guarded([&]() -> std::uint32_t {
    Call call;
    if (std::uint32_t error = call.Begin(key, KEY_QUERY_VALUE, false)) return error;
    const Key& k = *call.key();
    KeyInfo out;
    out.class_name = k.class_name;
    out.sub_keys = static_cast<std::uint32_t>(k.sub_keys.size());
    out.values = static_cast<std::uint32_t>(k.values.size());
    out.last_write_time = k.last_write;
    for (const auto& child : k.sub_keys) {
      // Maximum lengths are measured in the caller's width.
      out.max_sub_key_len = std::max(out.max_sub_key_len, Measure(child->name, width));
      out.max_class_len = std::max(out.max_class_len, Measure(child->class_name, width));
    }
    for (const auto& v : k.values) {
      out.max_value_name_len = std::max(out.max_value_name_len, Measure(v.name, width));
      // Each value is converted in full just to measure its size in bytes.
      auto size = static_cast<std::uint32_t>(DataForWidth(v, width).size());
      out.max_value_len = std::max(out.max_value_len, size);
    }
    *info = std::move(out);
    return ERROR_SUCCESS;
  });
}

std::uint32_t QueryValueData(HKEY key, std::string_view name, Width width, std::uint32_t* type,
                             std::string* data) {
  return Guarded([&]() -> std::uint32_t {
    Call call;
    if (std::uint32_t error = call.Begin(key, KEY_QUERY_VALUE, false)) return error;
    const Value* v = call.key()->FindValue(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    *type = v->type;
    *data = DataForWidth(*v, width);
    return ERROR_SUCCESS;
  });
}

std::uint32_t SetValueData(HKEY key, std::string_view name, std::uint32_t type,
                           std::string_view data, Width width) {
  return Guarded([&]() -> std::uint32_t {
    Call call;
    if (std::uint32_t error = call.Begin(key, KEY_SET_VALUE, true)) return error;
    Key& k = *call.key();
    Value fresh{std::string(name), type, std::string(data), width};
    // An existing value is replaced in place; a new one is appended at the end.
    std::size_t index = k.ValueIndex(name);
    std::optional<Value> previous;
    if (index == std::string::npos) {
      k.values.push_back(std::move(fresh));
    } else {
      fresh.name = k.values[index].name;  // the name keeps the case it was created with
      // The old value is kept so the undo can restore it.
      previous = std::exchange(k.values[index], std::move(fresh));
    }
    k.last_write = detail::FileTimeNow();
    std::uint32_t error = call.Commit(!k.is_volatile, [&] {
      // A value that did not exist before is always the last element, so the undo only needs
      // pop_back.
      if (previous)
        k.values[index] = std::move(*previous);
      else
        k.values.pop_back();
    });
    if (error) return error;
    detail::RecordChange(k, REG_NOTIFY_CHANGE_LAST_SET, &call.due());
    return ERROR_SUCCESS;
  });
}

}  // namespace detail
}  // namespace plat::reg
