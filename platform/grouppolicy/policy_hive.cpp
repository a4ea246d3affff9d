/*
 * Moves a section's policy records between a registry hive and its policy file. LoadPolicyHive
 * reads the file, parses it with ParsePolicyFile, creates a private hive and fills it through
 * StoreRecords; SavePolicyHive collects the hive through CollectRecords and writes
 * FormatPolicyFile's bytes. Collection walks the tree without recursion, keeping a stack of Level
 * entries whose open handles a local Closer releases on any exit. Each key contributes its values,
 * then its sub-keys sorted without regard to case, and an empty non-root key contributes a
 * key-only record so that storing and collecting again keeps it.
 */
#include "platform/grouppolicy/policy_hive.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/files/file_ops.h"
#include "platform/registry/registry_values.h"

namespace plat::gp {
namespace {

constexpr std::uint32_t kAllAccess = reg::KEY_ALL_ACCESS;

HRESULT FromRegistry(std::uint32_t error) { return HresultFromWin32(error); }

// Closes a key handle at the end of a scope.
class KeyCloser {
 public:
  explicit KeyCloser(reg::HKEY key) : key_(key) {}
  ~KeyCloser() {
    if (key_) reg::CloseKey(key_);
  }
  KeyCloser(const KeyCloser&) = delete;
  KeyCloser& operator=(const KeyCloser&) = delete;

 private:
  reg::HKEY key_;
};

// The buffer has room for the longest name plus a NUL; `size` is passed as that capacity and read
// back as the name's length.
HRESULT ValueNames(reg::HKEY key, std::uint32_t max_len, std::vector<std::u16string>* names) {
  std::u16string buffer(max_len + 1, u'\0');
  // Indexes run from 0 until the registry answers ERROR_NO_MORE_ITEMS; any other error ends the
  // listing.
  for (std::uint32_t index = 0;; ++index) {
    std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
    const std::uint32_t error =
        reg::EnumValue(key, index, buffer.data(), &size, nullptr, nullptr, nullptr);
    if (error == ERROR_NO_MORE_ITEMS) return S_OK;
    if (error != ERROR_SUCCESS) return FromRegistry(error);
    names->emplace_back(buffer.data(), size);
  }
}

HRESULT SubKeyNames(reg::HKEY key, std::uint32_t max_len, std::vector<std::u16string>* names) {
  std::u16string buffer(max_len + 1, u'\0');
  for (std::uint32_t index = 0;; ++index) {
    std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
    const std::uint32_t error =
        reg::EnumKey(key, index, buffer.data(), &size, nullptr, nullptr, nullptr);
    if (error == ERROR_NO_MORE_ITEMS) return S_OK;
    if (error != ERROR_SUCCESS) return FromRegistry(error);
    names->emplace_back(buffer.data(), size);
  }
}

// The records of one key (its values, or a record of its own when it holds nothing) and the
// names of its sub-keys, in the order they are written.
HRESULT CollectKey(reg::HKEY key, const std::u16string& path, std::vector<PolicyRecord>* records,
                   std::vector<std::u16string>* sub_keys) {
  // The key's longest value and sub-key name lengths size the enumeration buffers.
  reg::KeyInfoW info;
  std::uint32_t error = reg::QueryInfoKey(key, &info);
  if (error != ERROR_SUCCESS) return FromRegistry(error);

  std::vector<std::u16string> values;
  HRESULT hr = ValueNames(key, info.max_value_name_len, &values);
  if (FAILED(hr)) return hr;
  for (const std::u16string& name : values) {
    PolicyRecord record;
    record.key = path;
    record.value_name = name;
    std::string data;
    // The value's type and raw bytes go into the record unchanged.
    error = reg::GetValue(key, std::u16string_view(name), &record.type, &data);
    if (error != ERROR_SUCCESS) return FromRegistry(error);
    record.data.assign(data.begin(), data.end());
    records->push_back(std::move(record));
  }

  // Sub-keys in the order of their names, as the platform's registry lists them, whatever order
  // they were made in.
  hr = SubKeyNames(key, info.max_sub_key_len, sub_keys);
  if (FAILED(hr)) return hr;
  // Equal names under case folding keep the order the registry listed them in.
  std::stable_sort(sub_keys->begin(), sub_keys->end(), LessNoCase{});
  // The root, whose path is empty, gives no record of its own, so an empty hive collects to no
  // records.
  if (values.empty() && sub_keys->empty() && !path.empty()) {
    PolicyRecord record;
    record.key = path;
    records->push_back(std::move(record));
  }
  return S_OK;
}

// One open key on the way down the tree, with the sub-keys still to visit.
struct Level {
  reg::HKEY key = nullptr;
  std::u16string path;
  std::vector<std::u16string> sub_keys;
  std::size_t next = 0;
};

// Depth first without recursion, each key before its sub-keys.
HRESULT Collect(reg::HKEY root, std::vector<PolicyRecord>* records) {
  // path[0] holds the caller's root, which this function never closes; only entries from index 1
  // are keys it opened.
  std::vector<Level> path(1);
  path[0].key = root;
  // Every key opened on the way is closed, however the walk ends.
  struct Closer {
    std::vector<Level>& path;
    ~Closer() {
      // Keys finished normally are closed and popped at the top of the loop, so this closes only
      // those still open when the walk stops early.
      for (std::size_t i = 1; i < path.size(); ++i) reg::CloseKey(path[i].key);
    }
  } closer{path};
  HRESULT hr = CollectKey(root, u"", records, &path[0].sub_keys);
  while (SUCCEEDED(hr) && !path.empty()) {
    // When every sub-key of the deepest key is visited, that key is closed and dropped and the
    // walk resumes in its parent.
    Level& level = path.back();
    if (level.next == level.sub_keys.size()) {
      if (path.size() > 1) reg::CloseKey(level.key);
      path.pop_back();
      continue;
    }
    // `next` moves on before the child is opened, so each sub-key is visited once.
    const std::u16string& name = level.sub_keys[level.next++];
    Level child;
    // Children of the root take no leading separator: "Software", then "Software\\Policies".
    child.path = level.path.empty() ? name : level.path + u"\\" + name;
    const std::uint32_t error =
        reg::OpenKey(level.key, std::u16string_view(name), reg::KEY_READ, &child.key);
    // Returning here leaves the keys opened so far to the Closer.
    if (error != ERROR_SUCCESS) return FromRegistry(error);
    path.push_back(std::move(child));
    // push_back may have moved the vector, so `level` and `name` may no longer refer to live
    // entries; the child is reached through path.back().
    hr = CollectKey(path.back().key, path.back().path, records, &path.back().sub_keys);
  }
  return hr;
}

std::string WhyNotStored(std::u16string_view key, std::uint32_t error) {
  // Keys longer than 60 units are shown cut to 60 with "..." after them.
  constexpr std::size_t kShown = 60;
  std::string shown = Utf16ToUtf8(key.substr(0, kShown));
  if (key.size() > kShown) shown += "...";
  // Depth is separators plus one: "a\\b\\c" is 3.
  const std::size_t depth = static_cast<std::size_t>(std::count(key.begin(), key.end(), u'\\')) + 1;
  // The depth message is given only when the registry refused the path and the key is really too
  // deep; other failures give the registry's own message.
  if (error == ERROR_BAD_PATHNAME && depth > reg::kMaxKeyDepth)
    return "the key \"" + shown + "\" is nested " + std::to_string(depth) +
           " levels deep, more than the " + std::to_string(reg::kMaxKeyDepth) +
           " the registry holds";
  return "the key \"" + shown + "\" cannot be held in the registry: " + Win32Message(error);
}

bool IsKeyOnly(const PolicyRecord& record) {
  return record.value_name.empty() && record.type == reg::REG_NONE && record.data.empty();
}

}  // namespace

HRESULT StoreRecords(reg::HKEY root, const std::vector<PolicyRecord>& records, std::string* why) {
  for (const PolicyRecord& record : records) {
    reg::HKEY key = nullptr;
    // A key-only record still goes through CreateKey, so its key exists in the hive.
    std::uint32_t error = reg::CreateKey(root, std::u16string_view(record.key), u"", 0, kAllAccess,
                                         &key, nullptr);
    if (error != ERROR_SUCCESS) {
      if (why) *why = WhyNotStored(record.key, error);
      return FromRegistry(error);
    }
    // Closes the key at the end of each pass, including after the continue and on a failed
    // SetValue.
    KeyCloser closer(key);
    if (IsKeyOnly(record)) continue;
    error = reg::SetValue(key, std::u16string_view(record.value_name), record.type,
                          record.data.data(), static_cast<std::uint32_t>(record.data.size()));
    // Records stored before a failure stay in the hive; LoadPolicyHive closes the hive on any
    // failure.
    if (error != ERROR_SUCCESS) return FromRegistry(error);
  }
  return S_OK;
}

HRESULT CollectRecords(reg::HKEY root, std::vector<PolicyRecord>* records) {
  // Cleared so the vector holds only this walk's records.
  records->clear();
  return Collect(root, records);
}

HRESULT LoadPolicyHive(std::string_view file, reg::HKEY* root, std::string* why) {
  *root = nullptr;
  std::string bytes;
  std::uint32_t error = files::ReadFile(file, &bytes);
  // A missing file or folder is read as no bytes, which ParsePolicyFile accepts as no records,
  // giving an empty hive.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    bytes.clear();
  } else if (error != ERROR_SUCCESS) {
    if (why) *why = std::string(file) + ": " + Win32Message(error);
    return HresultFromWin32(error);
  }

  std::vector<PolicyRecord> records;
  std::string reason;
  HRESULT hr = ParsePolicyFile(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &records,
      &reason);
  if (FAILED(hr)) {
    if (why) *why = std::string(file) + ": " + reason;
    return hr;
  }
  reg::HKEY hive = nullptr;
  error = reg::CreatePrivateHive(&hive);
  if (error != ERROR_SUCCESS) return FromRegistry(error);
  // Cleared so a StoreRecords failure that sets no reason is reported through StatusMessage
  // instead.
  reason.clear();
  hr = StoreRecords(hive, records, &reason);
  if (FAILED(hr)) {
    if (why) *why = std::string(file) + ": " + (reason.empty() ? StatusMessage(hr) : reason);
    // On failure the hive is closed and `*root` stays null.
    reg::CloseKey(hive);
    return hr;
  }
  *root = hive;
  return S_OK;
}

HRESULT SavePolicyHive(reg::HKEY root, std::string_view file) {
  std::vector<PolicyRecord> records;
  HRESULT hr = CollectRecords(root, &records);
  if (FAILED(hr)) return hr;
  // The whole file is formatted in memory and written in one call; the write's Win32 result
  // becomes the HRESULT.
  return HresultFromWin32(files::WriteFile(file, FormatPolicyFile(records)));
}

}  // namespace plat::gp
