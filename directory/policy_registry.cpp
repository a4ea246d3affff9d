/*
 * Implements a registry key wrapper that holds one open key and the root it came from, caches the
 * key's counts on Open, and records every platform call's result through Succeeded. Key paths are
 * kept relative to the root, so children are reached by joining names onto that path rather than
 * through the open handle. Deleting is recursive: sub-keys are emptied depth-first, then removed
 * from the highest index down. Copying shares one template walk between the plain and policy-aware
 * kinds, which differ only in how each enumerated value lands at the destination.
 */
#include "directory/policy_registry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "directory/policy_file.h"
#include "platform/base/status.h"

namespace reg = plat::reg;

namespace {

// Shared by key names and key classes during enumeration; the platform call reports the real
// length back through the size argument.
constexpr std::uint32_t kNameCapacity = 2048;     // names up to 2047 characters
// A value larger than this makes the copy grow its buffer once and retry.
constexpr std::uint32_t kFirstBufferSize = 260;   // the copy's first value buffer
constexpr std::uint32_t kStringReadSize = 2048;   // ReadString reads at most this many bytes
// Six characters long; MarkedName strips exactly that many, so "**del.Foo" names "Foo", and
// callers check for the marker first.
constexpr const char* kDeleteValuePrefix = "**del.";

// The value name a "**del.X" marker deletes.
std::string MarkedName(const std::string& marker) { return marker.substr(6); }

}  // namespace

CRegistry::CRegistry() { Reset(); }

CRegistry::~CRegistry() {
  if (m_hKey) reg::CloseKey(m_hKey);
}

CNBPRegistry::~CNBPRegistry() = default;

// Every call's result lands here, success included, so GetLastError tells only about the most
// recent call.
bool CRegistry::Succeeded(std::uint32_t error) {
  m_lLastError = static_cast<std::int32_t>(error);
  return error == ERROR_SUCCESS;
}

// Forgets the key without closing it, so callers close first or hold no key.
void CRegistry::Reset() {
  m_hKey = nullptr;
  m_hRoot = nullptr;
  m_lLastError = 0;
  m_strKeyClass.clear();
  m_strKeyPath.clear();
  m_dwSubKeyCount = m_dwValueCount = 0;
  m_dwMaxSubKeyLen = m_dwMaxClassLen = m_dwMaxValueNameLen = m_dwMaxValueLen = 0;
  m_dwSecurityDescriptorSize = 0;
  m_ftLastWriteTime = 0;
}

// Paths are relative to the root: "A\\B" and "C" give "A\\B\\C", and an empty path gives just "C".
std::string CRegistry::ChildPath(const std::string& name) const {
  return m_strKeyPath.empty() ? name : m_strKeyPath + "\\" + name;
}

// An object never opened closes successfully without touching the last error; a failed close keeps
// the key and all cached state.
bool CRegistry::Close() {
  if (!m_hRoot) return true;
  if (m_hKey && !Succeeded(reg::CloseKey(m_hKey))) return false;
  Reset();
  return true;
}

// A null root means the root of the previous open or create, and on failure the object keeps the
// key it had. Counts are not queried here, unlike Open.
bool CRegistry::Create(const char* subKey, HKEY root, const char* keyClass,
                       std::uint32_t options, std::uint32_t access, const void*,
                       std::uint32_t* disposition) {
  if (!subKey) return Succeeded(ERROR_INVALID_PARAMETER);
  HKEY base = root ? root : m_hRoot;
  HKEY key = nullptr;
  if (!Succeeded(reg::CreateKey(base, subKey, keyClass ? keyClass : "", options, access, &key,
                                disposition)))
    return false;
  if (m_hKey) reg::CloseKey(m_hKey);  // reopening an object releases its previous key
  m_hKey = key;
  m_hRoot = base;
  m_strKeyPath = subKey;
  return true;
}

// The key stays open even when QueryInfo fails, though the call then reports failure.
bool CRegistry::Open(const char* subKey, HKEY root, std::uint32_t access) {
  if (!subKey) return Succeeded(ERROR_INVALID_PARAMETER);
  HKEY base = root ? root : m_hRoot;
  HKEY key = nullptr;
  if (!Succeeded(reg::OpenKey(base, subKey, access, &key))) return false;
  if (m_hKey) reg::CloseKey(m_hKey);
  m_hKey = key;
  m_hRoot = base;
  m_strKeyPath = subKey;
  return QueryInfo();
}

bool CRegistry::QueryInfo() {
  reg::KeyInfo info;
  if (!Succeeded(reg::QueryInfoKey(m_hKey, &info))) return false;
  m_strKeyClass = info.class_name;
  m_dwSubKeyCount = info.sub_keys;
  m_dwValueCount = info.values;
  m_dwMaxSubKeyLen = info.max_sub_key_len;
  m_dwMaxClassLen = info.max_class_len;
  m_dwMaxValueNameLen = info.max_value_name_len;
  m_dwMaxValueLen = info.max_value_len;
  m_dwSecurityDescriptorSize = info.security_descriptor_size;
  m_ftLastWriteTime = info.last_write_time;
  return true;
}

bool CRegistry::DeleteAllSubKeys() {
  // The live count, not the one of the last open: the key may have grown since.
  reg::KeyInfo info;
  if (!Succeeded(reg::QueryInfoKey(m_hKey, &info))) return false;
  bool ok = true;
  std::string name, keyClass;
  // This pass only recurses, emptying each child through its full path from the root; the
  // recursion is evaluated before && so one failure does not skip the later children.
  for (std::uint32_t i = info.sub_keys; i-- > 0;) {
    if (!EnumKey(i, name, keyClass)) {
      ok = false;
      continue;
    }
    CRegistry child;
    if (child.Open(ChildPath(name).c_str(), m_hRoot))
      ok = child.DeleteAllSubKeys() && ok;
    else
      ok = false;
  }
  // This pass removes the now-empty children from the highest index down, so deleting index i
  // leaves the lower indices in place.
  for (std::uint32_t i = info.sub_keys; i-- > 0;) {
    if (!EnumKey(i, name, keyClass) || !Succeeded(reg::DeleteKey(m_hKey, name))) ok = false;
  }
  return ok;
}

// Once the subtree is emptied, the object ends closed whether or not the final delete succeeds;
// path and root are copied first because Close clears them. For "Software\\A\\B", the parent
// "Software\\A" is opened and "B" is deleted from it.
bool CRegistry::DeleteThisKey() {
  if (!m_hKey) return Succeeded(ERROR_INVALID_HANDLE);
  if (!DeleteAllSubKeys()) return false;
  const std::string path = m_strKeyPath;
  HKEY root = m_hRoot;
  if (!Close()) return false;
  // A path without a backslash names a key directly below the root: the root is its parent.
  const auto slash = path.rfind('\\');
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash == std::string::npos) return Succeeded(reg::DeleteKey(root, leaf));
  CRegistry parent;
  if (!parent.Open(path.substr(0, slash).c_str(), root)) {
    m_lLastError = parent.GetLastError();
    return false;
  }
  return Succeeded(reg::DeleteKey(parent.Key(), leaf));
}

// A name with a backslash is taken as a path from the root, not from this key, and that key is
// deleted whole. A plain name is a child of this key: it is emptied, closed and then removed.
// Removal is tried even if emptying failed, and a failure of either is reported.
bool CRegistry::DeleteKey(const char* name) {
  if (!name) return Succeeded(ERROR_INVALID_PARAMETER);
  const std::string sub = name;
  if (sub.find('\\') != std::string::npos) {
    CRegistry target;
    bool ok = target.Open(name, m_hRoot) && target.DeleteThisKey();
    m_lLastError = target.GetLastError();
    return ok;
  }
  CRegistry child;
  if (!child.Open(ChildPath(sub).c_str(), m_hRoot)) {
    m_lLastError = child.GetLastError();
    return false;
  }
  bool ok = child.DeleteAllSubKeys();
  child.Close();
  return Succeeded(reg::DeleteKey(m_hKey, sub)) && ok;
}

bool CRegistry::DeleteValue(const char* name) {
  if (!name) return Succeeded(ERROR_INVALID_PARAMETER);
  return Succeeded(reg::DeleteValue(m_hKey, std::string_view(name)));
}

// Both sizes go in as capacities and come back as lengths, which bound the copied text.
bool CRegistry::EnumKey(std::uint32_t index, std::string& name, std::string& keyClass) {
  char nameBuf[kNameCapacity];
  char classBuf[kNameCapacity];
  std::uint32_t nameSize = kNameCapacity, classSize = kNameCapacity;
  std::uint64_t time = 0;
  if (!Succeeded(reg::EnumKey(m_hKey, index, nameBuf, &nameSize, classBuf, &classSize, &time)))
    return false;
  name.assign(nameBuf, nameSize);
  keyClass.assign(classBuf, classSize);
  m_ftLastWriteTime = time;
  return true;
}

// dataSize is in-out as well; after an ERROR_MORE_DATA failure CopyWalk reads it back to grow its
// buffer.
bool CRegistry::EnumValue(std::uint32_t index, std::string& name, std::uint32_t& type,
                          std::uint8_t* data, std::uint32_t& dataSize) {
  char nameBuf[kNameCapacity];
  std::uint32_t nameSize = kNameCapacity;
  if (!Succeeded(reg::EnumValue(m_hKey, index, nameBuf, &nameSize, &type, data, &dataSize)))
    return false;
  name.assign(nameBuf, nameSize);
  return true;
}

bool CRegistry::Flush() { return Succeeded(reg::FlushKey(m_hKey)); }
std::string CRegistry::GetKeyClass() const { return m_strKeyClass; }
std::int32_t CRegistry::GetLastError() const { return m_lLastError; }
std::string CRegistry::GetKeyPath() const { return m_strKeyPath; }
std::uint32_t CRegistry::GetSubKeyCount() const { return m_dwSubKeyCount; }
std::uint32_t CRegistry::GetValueCount() const { return m_dwValueCount; }

// Reads at most 4 bytes; the stored type is not checked.
bool CRegistry::ReadDword(const char* name, std::uint32_t& value) {
  std::uint32_t type = 0, size = sizeof value;
  return QueryValue(name, type, &value, size);
}

// Values over 2048 bytes fail the query and leave value empty. The extra zeroed byte and the min
// keep the copy inside the buffer, and text is cut at the first NUL, so "abc\0" of size 4 gives
// "abc". type is set only on success.
bool CRegistry::ReadString(const char* name, std::string& value, std::uint32_t* type) {
  std::vector<char> buffer(kStringReadSize + 1, '\0');
  std::uint32_t valueType = 0, size = kStringReadSize;
  if (!QueryValue(name, valueType, buffer.data(), size)) {
    value.clear();
    return false;
  }
  value.assign(buffer.data(), std::min<std::size_t>(size, kStringReadSize));
  value.erase(std::find(value.begin(), value.end(), '\0'), value.end());
  if (type) *type = valueType;
  return true;
}

bool CRegistry::Read(const char* name, std::string& value) {
  if (!name) return Succeeded(ERROR_INVALID_PARAMETER);
  return ReadString(name, value);
}

bool CRegistry::Read(const char* name, std::uint32_t& value) {
  if (!name) return Succeeded(ERROR_INVALID_PARAMETER);
  return ReadDword(name, value);
}

bool CRegistry::NotifyChange(plat::reg::ChangeCallback callback, std::uint32_t filter,
                             bool watchSubtree, bool) {
  return Succeeded(reg::NotifyChangeKeyValue(m_hKey, watchSubtree, filter, std::move(callback)));
}

bool CRegistry::QueryValue(const char* name, std::uint32_t& type, void* data,
                           std::uint32_t& dataSize) {
  if (!name) return Succeeded(ERROR_INVALID_PARAMETER);
  return Succeeded(reg::QueryValue(m_hKey, std::string_view(name), &type, data, &dataSize));
}

bool CRegistry::WriteDword(const char* name, std::uint32_t value) {
  return SetValue(name, reg::REG_DWORD, &value, sizeof value);
}

// The size counts the terminating NUL: "ab" is written as 3 bytes. A null value reaches SetValue
// with no data, which refuses it as an invalid parameter.
bool CRegistry::WriteString(const char* name, const char* value) {
  if (!value) return SetValue(name, reg::REG_SZ, nullptr, 0);
  return SetValue(name, reg::REG_SZ, value, static_cast<std::uint32_t>(std::strlen(value) + 1));
}

// A null name or null data is refused before any registry call.
bool CRegistry::SetValue(const char* name, std::uint32_t type, const void* data,
                         std::uint32_t dataSize) {
  if (!name || !data) return Succeeded(ERROR_INVALID_PARAMETER);
  return Succeeded(reg::SetValue(m_hKey, std::string_view(name), type, data, dataSize));
}

bool CRegistry::Write(const char* name, const char* value) {
  if (!name) return Succeeded(ERROR_INVALID_PARAMETER);
  return WriteString(name, value);
}

bool CRegistry::Write(const char* name, std::uint32_t value) {
  if (!name) return Succeeded(ERROR_INVALID_PARAMETER);
  return WriteDword(name, value);
}

// With markers, "**del.X" deletes X from the destination and is not itself written, and
// "**delVals." is skipped; otherwise the value is written as it stands. Results land in dest's
// last error and are not returned.
void CRegistry::CopyValue(CRegistry& dest, const std::string& name, std::uint32_t type,
                          const std::uint8_t* data, std::uint32_t size, bool applyMarkers) {
  if (applyMarkers && IsDeleteValueMarker(name)) {
    dest.DeleteValue(MarkedName(name).c_str());
    return;
  }
  if (applyMarkers && IsDeleteAllValuesMarker(name)) return;
  dest.SetValue(name.c_str(), type, data, size);
}

// With markers, "**del.X" both deletes X and is written to the destination, so the marker
// survives. Any other value X first removes "**del.X" there, so a value that is set again is no
// longer marked deleted. "**delVals." is skipped.
void CNBPRegistry::CopyValue(CRegistry& dest, const std::string& name, std::uint32_t type,
                             const std::uint8_t* data, std::uint32_t size, bool applyMarkers) {
  if (applyMarkers && IsDeleteValueMarker(name)) {
    dest.DeleteValue(MarkedName(name).c_str());
    dest.SetValue(name.c_str(), type, data, size);
    return;
  }
  if (applyMarkers && IsDeleteAllValuesMarker(name)) return;
  dest.DeleteValue((kDeleteValuePrefix + name).c_str());  // a stale marker; failure is fine
  dest.SetValue(name.c_str(), type, data, size);
}

// A template so that source.CopyValue binds to Reg's own non-virtual CopyValue, which is why
// CNBPRegistry befriends CRegistry. Counts come from the cache that Open fills, so the source must
// have been opened, not created. A null destPath puts the children straight below destRoot.
template <typename Reg>
void CRegistry::CopyWalk(Reg& source, const char* destPath, HKEY destRoot, bool applyMarkers) {
  const std::string dest = destPath ? destPath : "";
  {
    CRegistry target;
    // If creating the destination fails, its values are skipped but the sub-keys are still walked.
    if (target.Create(dest.c_str(), destRoot, nullptr, 0, kAccess)) {
      std::vector<std::uint8_t> buffer(kFirstBufferSize);
      for (std::uint32_t i = source.m_dwValueCount; i-- > 0;) {
        std::string name;
        std::uint32_t type = 0;
        auto size = static_cast<std::uint32_t>(buffer.size());
        bool ok = source.EnumValue(i, name, type, buffer.data(), size);
        // A value over 260 bytes, say 1000, fails with ERROR_MORE_DATA and a size of 1000; the
        // buffer becomes 1010 bytes and the read is retried once. A value that still fails is
        // skipped.
        if (!ok && source.m_lLastError == static_cast<std::int32_t>(ERROR_MORE_DATA) &&
            size > buffer.size()) {
          // Grow once, with some room to spare, and keep the larger buffer for what follows.
          buffer.assign(size + 10, 0);
          size = static_cast<std::uint32_t>(buffer.size());
          ok = source.EnumValue(i, name, type, buffer.data(), size);
        }
        if (ok) source.CopyValue(target, name, type, buffer.data(), size, applyMarkers);
      }
      target.Close();
    }
  }
  // Each child is opened as the same kind, from the source's root, and copied through the virtual
  // CopyTo to dest\\name; children that fail to enumerate or open are skipped.
  for (std::uint32_t i = source.m_dwSubKeyCount; i-- > 0;) {
    std::string name, keyClass;
    if (!source.EnumKey(i, name, keyClass)) continue;
    Reg child;
    if (child.Open(source.ChildPath(name).c_str(), source.m_hRoot, kAccess)) {
      const std::string childDest = dest.empty() ? name : dest + "\\" + name;
      child.CopyTo(childDest.c_str(), destRoot, applyMarkers);
      child.Close();
    }
  }
}

// Each kind passes itself with its own static type, which picks the CopyValue used throughout the
// subtree.
void CRegistry::CopyTo(const char* destPath, HKEY destRoot, bool applyMarkers) {
  CopyWalk(*this, destPath, destRoot, applyMarkers);
}

void CNBPRegistry::CopyTo(const char* destPath, HKEY destRoot, bool applyMarkers) {
  CopyWalk(*this, destPath, destRoot, applyMarkers);
}
