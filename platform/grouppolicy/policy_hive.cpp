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

HRESULT ValueNames(reg::HKEY key, std::uint32_t max_len, std::vector<std::u16string>* names) {
  std::u16string buffer(max_len + 1, u'\0');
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

HRESULT Collect(reg::HKEY key, const std::u16string& path, std::vector<PolicyRecord>* records) {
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
    error = reg::GetValue(key, std::u16string_view(name), &record.type, &data);
    if (error != ERROR_SUCCESS) return FromRegistry(error);
    record.data.assign(data.begin(), data.end());
    records->push_back(std::move(record));
  }

  // Sub-keys in the order of their names, as the platform's registry lists them, whatever order
  // they were made in.
  std::vector<std::u16string> sub_keys;
  hr = SubKeyNames(key, info.max_sub_key_len, &sub_keys);
  if (FAILED(hr)) return hr;
  std::stable_sort(sub_keys.begin(), sub_keys.end(), LessNoCase{});
  if (values.empty() && sub_keys.empty() && !path.empty()) {
    PolicyRecord record;
    record.key = path;
    records->push_back(std::move(record));
  }
  for (const std::u16string& name : sub_keys) {
    reg::HKEY child = nullptr;
    error = reg::OpenKey(key, std::u16string_view(name), reg::KEY_READ, &child);
    if (error != ERROR_SUCCESS) return FromRegistry(error);
    KeyCloser closer(child);
    hr = Collect(child, path.empty() ? name : path + u"\\" + name, records);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

bool IsKeyOnly(const PolicyRecord& record) {
  return record.value_name.empty() && record.type == reg::REG_NONE && record.data.empty();
}

}  // namespace

HRESULT StoreRecords(reg::HKEY root, const std::vector<PolicyRecord>& records) {
  for (const PolicyRecord& record : records) {
    reg::HKEY key = nullptr;
    std::uint32_t error = reg::CreateKey(root, std::u16string_view(record.key), u"", 0, kAllAccess,
                                         &key, nullptr);
    if (error != ERROR_SUCCESS) return FromRegistry(error);
    KeyCloser closer(key);
    if (IsKeyOnly(record)) continue;
    error = reg::SetValue(key, std::u16string_view(record.value_name), record.type,
                          record.data.data(), static_cast<std::uint32_t>(record.data.size()));
    if (error != ERROR_SUCCESS) return FromRegistry(error);
  }
  return S_OK;
}

HRESULT CollectRecords(reg::HKEY root, std::vector<PolicyRecord>* records) {
  records->clear();
  return Collect(root, u"", records);
}

HRESULT LoadPolicyHive(std::string_view file, reg::HKEY* root, std::string* why) {
  *root = nullptr;
  std::string bytes;
  std::uint32_t error = files::ReadFile(file, &bytes);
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
  hr = StoreRecords(hive, records);
  if (FAILED(hr)) {
    if (why) *why = std::string(file) + ": a key or value cannot be held in the registry";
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
  return HresultFromWin32(files::WriteFile(file, FormatPolicyFile(records)));
}

}  // namespace plat::gp
