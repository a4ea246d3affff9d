#pragma once
// The implementation of IGroupPolicyObject.
#include <optional>
#include <string>

#include "platform/ads/core/dn.h"
#include "platform/ads/core/value.h"
#include "platform/com/com_object.h"
#include "platform/grouppolicy/gpo_directory.h"
#include "platform/grouppolicy/group_policy_object.h"

namespace plat::gp {

// What the General page shows, read from the directory when asked.
struct GpoSummary {
  std::u16string display_name;
  std::u16string guid;  // "{...}"
  std::string domain;   // DNS name
  std::optional<ads::Time> created;
  std::optional<ads::Time> modified;
  std::uint32_t version = 0;
  std::uint32_t options = 0;
};

class GroupPolicyObject : public com::ComObject<IGroupPolicyObject> {
 public:
  GroupPolicyObject() = default;
  // An object whose New creates the GPO under `id` rather than a fresh GUID.
  explicit GroupPolicyObject(const Guid& id) : guid_for_new_(id) {}
  ~GroupPolicyObject() override;

  HRESULT New(std::u16string_view domain_path, std::u16string_view display_name,
              std::uint32_t flags) override;
  HRESULT OpenDSGPO(std::u16string_view path, std::uint32_t flags) override;
  HRESULT Save(bool machine, bool add, const Guid* extension, const Guid* tool) override;
  HRESULT Delete() override;
  HRESULT GetName(char16_t* name, int max_length) override;
  HRESULT GetDisplayName(char16_t* name, int max_length) override;
  HRESULT SetDisplayName(std::u16string_view name) override;
  HRESULT GetPath(char16_t* path, int max_length) override;
  HRESULT GetDSPath(std::uint32_t section, char16_t* path, int max_length) override;
  HRESULT GetFileSysPath(std::uint32_t section, char16_t* path, int max_length) override;
  HRESULT GetRegistryKey(std::uint32_t section, reg::HKEY* key) override;
  HRESULT GetOptions(std::uint32_t* gpo_options) override;
  HRESULT SetOptions(std::uint32_t gpo_options, std::uint32_t mask) override;
  HRESULT GetPropertySheetPages(std::vector<std::unique_ptr<ui::PropertyPage>>* pages) override;
  HRESULT GetFailureText(std::u16string* text) override;

  // For the pages.
  HRESULT ReadSummary(GpoSummary* out);
  bool read_only() const { return read_only_; }
  const DomainLocation& domain() const { return domain_; }
  const ads::Dn& dn() const { return dn_; }
  // The failure text of the last call, 8-bit.
  const std::string& failure() const { return failure_; }

 private:
  HRESULT Fail(HRESULT hr, std::string why);
  // The status for the exception being handled.
  HRESULT Unexpected() noexcept;
  // Every call but the first open needs an open GPO; changes need one opened for writing.
  HRESULT CheckOpen();
  HRESULT CheckWritable();
  HRESULT BindGpo(std::shared_ptr<ads::DirectoryObject>* out);
  // The registry settings of one section: the hive, or why its file could not be loaded.
  struct SectionRegistry {
    reg::HKEY hive = nullptr;
    HRESULT error = S_OK;
    std::string why;
  };
  SectionRegistry& RegistryOf(bool machine) { return machine ? machine_ : user_; }
  void LoadRegistry();
  void Close();
  std::string SectionFolder(std::uint32_t section) const;

  bool open_ = false;
  bool read_only_ = false;
  DomainLocation domain_;
  ads::Dn dn_;
  std::optional<Guid> guid_for_new_;
  std::u16string display_name_;
  std::string file_sys_path_;  // as the directory holds it, 8-bit
  std::uint32_t options_ = 0;
  bool registry_loaded_ = false;
  SectionRegistry user_;
  SectionRegistry machine_;
  std::string failure_;
};

}  // namespace plat::gp
