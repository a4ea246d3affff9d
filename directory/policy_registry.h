#pragma once
// CRegistry wraps one open registry key; CNBPRegistry is its policy-aware kind, which keeps the
// "**del." markers when it copies a key so the destination policy file still carries them.
// Every operation returns success as a flag and leaves the registry call's result in the last
// error field; nothing throws.
#include <cstdint>
#include <string>

#include "platform/registry/registry.h"

using HKEY = plat::reg::HKEY;

class CRegistry {
 public:
  // Access used throughout for opening and creating keys: read and write.
  static constexpr std::uint32_t kAccess = 0x2001F;

  CRegistry();
  virtual ~CRegistry();
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  virtual bool Close();
  // Copies this key's values and sub-keys to destPath below destRoot. With applyMarkers a
  // "**del.X" value deletes X from the destination and a "**delVals." value is dropped.
  virtual void CopyTo(const char* destPath, HKEY destRoot, bool applyMarkers);
  virtual bool Create(const char* subKey, HKEY root = nullptr, const char* keyClass = nullptr,
                      std::uint32_t options = 0, std::uint32_t access = kAccess,
                      const void* securityAttributes = nullptr,
                      std::uint32_t* disposition = nullptr);
  virtual bool DeleteAllSubKeys();
  virtual bool DeleteThisKey();
  virtual bool DeleteKey(const char* name);
  virtual bool DeleteValue(const char* name);
  virtual bool EnumKey(std::uint32_t index, std::string& name, std::string& keyClass);
  virtual bool EnumValue(std::uint32_t index, std::string& name, std::uint32_t& type,
                         std::uint8_t* data, std::uint32_t& dataSize);
  virtual bool Flush();
  virtual std::string GetKeyClass() const;
  virtual bool ReadDword(const char* name, std::uint32_t& value);
  virtual std::int32_t GetLastError() const;
  virtual std::string GetKeyPath() const;
  virtual std::uint32_t GetSubKeyCount() const;
  virtual std::uint32_t GetValueCount() const;
  virtual bool ReadString(const char* name, std::string& value, std::uint32_t* type = nullptr);
  virtual bool Read(const char* name, std::string& value);
  virtual bool Read(const char* name, std::uint32_t& value);
  virtual bool NotifyChange(plat::reg::ChangeCallback callback, std::uint32_t filter,
                            bool watchSubtree, bool asynchronous);
  virtual bool Open(const char* subKey, HKEY root = nullptr, std::uint32_t access = kAccess);
  virtual bool QueryInfo();
  virtual bool QueryValue(const char* name, std::uint32_t& type, void* data,
                          std::uint32_t& dataSize);
  virtual bool WriteDword(const char* name, std::uint32_t value);
  virtual bool WriteString(const char* name, const char* value);
  virtual bool SetValue(const char* name, std::uint32_t type, const void* data,
                        std::uint32_t dataSize);
  virtual bool Write(const char* name, const char* value);
  virtual bool Write(const char* name, std::uint32_t value);

  HKEY Key() const { return m_hKey; }

 protected:
  // The copy walk shared by both kinds; Reg decides what one value does to the destination.
  template <typename Reg>
  static void CopyWalk(Reg& source, const char* destPath, HKEY destRoot, bool applyMarkers);
  // One enumerated value, as this kind copies it.
  void CopyValue(CRegistry& dest, const std::string& name, std::uint32_t type,
                 const std::uint8_t* data, std::uint32_t size, bool applyMarkers);

  bool Succeeded(std::uint32_t error);
  void Reset();
  std::string ChildPath(const std::string& name) const;

  HKEY m_hKey = nullptr;
  HKEY m_hRoot = nullptr;
  std::int32_t m_lLastError = 0;
  std::string m_strKeyClass;
  std::string m_strKeyPath;
  std::uint32_t m_dwSubKeyCount = 0;
  std::uint32_t m_dwValueCount = 0;
  std::uint32_t m_dwMaxSubKeyLen = 0;
  std::uint32_t m_dwMaxClassLen = 0;
  std::uint32_t m_dwMaxValueNameLen = 0;
  std::uint32_t m_dwMaxValueLen = 0;
  std::uint32_t m_dwSecurityDescriptorSize = 0;
  std::uint64_t m_ftLastWriteTime = 0;
};

class CNBPRegistry : public CRegistry {
 public:
  ~CNBPRegistry() override;
  // As the base, but a "**del.X" marker is applied and also copied, and copying a value X
  // removes a stale "**del.X" marker from the destination.
  void CopyTo(const char* destPath, HKEY destRoot, bool applyMarkers) override;

 private:
  friend class CRegistry;
  void CopyValue(CRegistry& dest, const std::string& name, std::uint32_t type,
                 const std::uint8_t* data, std::uint32_t size, bool applyMarkers);
};
