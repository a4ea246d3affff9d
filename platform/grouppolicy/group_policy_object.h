#pragma once
// The Group Policy object: one GPO of a domain (its directory object and its SYSVOL folder),
// created or opened, with the registry settings of its two sections held in private hives.
//
//   ComPtr<IGroupPolicyObject> gpo;
//   com::CreateInstance(kClsidGroupPolicyObject, &gpo);        // or CreateGroupPolicyObject
//   gpo->OpenDSGPO(u"LDAP://DC1/CN={...},CN=Policies,CN=System,DC=corp,DC=example",
//                  open_flags::kLoadRegistry);
//   reg::HKEY key;
//   gpo->GetRegistryKey(section::kMachine, &key);               // edit the settings, close key
//   gpo->Save(true, true, &kRegistryExtensionGuid, &kRegistryExtensionGuid);
//
// Text out goes into the caller's buffer of `max_length` characters including the closing NUL;
// a buffer too small gives HresultFromWin32(ERROR_INSUFFICIENT_BUFFER) and an empty text rather
// than a cut one. Every call returns a status code; none throws. After a failure,
// GetFailureText says what went wrong in words for the administrator.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"
#include "platform/registry/registry.h"
#include "platform/ui/property_page.h"

namespace plat::gp {

using com::Guid;

inline constexpr Guid kClsidGroupPolicyObject = MakeGuid("{EA502722-A23D-11D1-A7D3-0000F87571E3}");
// The client-side extension of registry-based policy (registry.pol).
inline constexpr Guid kRegistryExtensionGuid = MakeGuid("{35378EAC-683F-11D2-A89A-00C04FBBCFA2}");
// The extended right that makes a GPO apply to an account.
inline constexpr Guid kApplyGroupPolicyRight = MakeGuid("{EDACFD8F-FFB3-11D1-B41D-00A0C968F939}");

// Sections of a GPO.
namespace section {
inline constexpr std::uint32_t kRoot = 0;
inline constexpr std::uint32_t kUser = 1;
inline constexpr std::uint32_t kMachine = 2;
}  // namespace section

// How New and OpenDSGPO open a GPO.
namespace open_flags {
inline constexpr std::uint32_t kLoadRegistry = 0x1;  // load both sections' registry.pol
inline constexpr std::uint32_t kReadOnly = 0x2;      // refuse every change
}  // namespace open_flags

// The GPO's options (its "flags" attribute).
namespace options {
inline constexpr std::uint32_t kDisableUser = 0x1;
inline constexpr std::uint32_t kDisableMachine = 0x2;
inline constexpr std::uint32_t kAll = kDisableUser | kDisableMachine;
}  // namespace options

struct IGroupPolicyObject : com::IUnknown {
  static constexpr Guid kIid = MakeGuid("{EA502723-A23D-11D1-A7D3-0000F87571E3}");

  // Creates a GPO in the domain `domain_path` names ("LDAP://DC1", or any path of the domain)
  // and opens it with `flags`: a new GUID; the directory object CN={GUID} below
  // CN=Policies,CN=System with its name, folder path, version 0, its User and Machine
  // containers and the descriptor of a new GPO; the folder with GPT.INI, Machine, User and Adm.
  // What was made is taken back when a later part fails. A name that is empty or holds
  // control characters (line breaks) is E_INVALIDARG.
  virtual HRESULT New(std::u16string_view domain_path, std::u16string_view display_name,
                      std::uint32_t flags) = 0;
  // Opens the GPO at a directory path (with or without a server); the server given is used for
  // every later directory call. A damaged registry.pol fails the open with
  // HresultFromWin32(ERROR_INVALID_DATA), so that a save can never overwrite what it could not read.
  virtual HRESULT OpenDSGPO(std::u16string_view path, std::uint32_t flags) = 0;
  // Writes the section's registry.pol from its hive (when the registry was loaded), raises that
  // section's revision in the directory and in GPT.INI, and adds (or with add false removes)
  // the tool for the extension in the section's extension list. Null GUIDs leave the list as is.
  virtual HRESULT Save(bool machine, bool add, const Guid* extension, const Guid* tool) = 0;
  // Deletes the directory object with everything below it, then the folder. The object is
  // closed afterwards.
  virtual HRESULT Delete() = 0;

  // "{GUID}".
  virtual HRESULT GetName(char16_t* name, int max_length) = 0;
  virtual HRESULT GetDisplayName(char16_t* name, int max_length) = 0;
  virtual HRESULT SetDisplayName(std::u16string_view name) = 0;
  // The serverless path "LDAP://CN={GUID},CN=Policies,CN=System,DC=...".
  virtual HRESULT GetPath(char16_t* path, int max_length) = 0;
  // The path of a section's container (root: the GPO's own path).
  virtual HRESULT GetDSPath(std::uint32_t section, char16_t* path, int max_length) = 0;
  // The folder (root) or a section's folder ("...\User", "...\Machine").
  virtual HRESULT GetFileSysPath(std::uint32_t section, char16_t* path, int max_length) = 0;
  // A new handle on the root of a section's hive (user or machine), which the caller closes.
  // E_UNEXPECTED when the GPO was opened without its registry.
  virtual HRESULT GetRegistryKey(std::uint32_t section, reg::HKEY* key) = 0;
  virtual HRESULT GetOptions(std::uint32_t* gpo_options) = 0;
  // Changes the option bits named by `mask` to those of `gpo_options`.
  virtual HRESULT SetOptions(std::uint32_t gpo_options, std::uint32_t mask) = 0;
  // The GPO's property pages (General, Security), now owned by the caller, who adds them to a
  // sheet. They keep this object alive.
  virtual HRESULT GetPropertySheetPages(std::vector<std::unique_ptr<ui::PropertyPage>>* pages) = 0;
  // Why the last call failed, in words; empty after a success.
  virtual HRESULT GetFailureText(std::u16string* text) = 0;

 protected:
  ~IGroupPolicyObject() = default;
};

// A new Group Policy object in this process, without going through the class registration.
HRESULT CreateGroupPolicyObject(com::ComPtr<IGroupPolicyObject>* out);
HRESULT CreateGroupPolicyObject(const Guid& iid, void** out);
// The same, except that its New creates the GPO under `id` instead of a fresh GUID: for GPOs
// whose GUID is fixed (a domain's Default Domain Policy, content that must come out the same
// on every run). When a GPO of that GUID exists (its directory object or its folder), New fails
// and leaves it as it was. A null GUID is E_INVALIDARG.
HRESULT CreateGroupPolicyObjectWithGuid(const Guid& id, com::ComPtr<IGroupPolicyObject>* out);

// Registers kClsidGroupPolicyObject in HKEY_CLASSES_ROOT for creation by class id, served by
// the component's module file (kGroupPolicyModuleFile beside this library, or the file given),
// or removes the registration. CO_E_DLLNOTFOUND when there is no such file.
inline constexpr const char* kGroupPolicyModuleFile = "nimba_grouppolicy.so";
HRESULT RegisterGroupPolicyClass();
HRESULT RegisterGroupPolicyClass(const std::filesystem::path& module_file);
HRESULT UnregisterGroupPolicyClass();

// Whether no Group Policy object or page is alive (for the module's unload answer).
HRESULT GroupPolicyCanUnloadNow();

}  // namespace plat::gp
