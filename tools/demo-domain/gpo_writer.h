#pragma once
// One GPO of the demo domain as the editing tools leave it: made through the platform's Group
// Policy object under its fixed GUID, its settings written into its SYSVOL folder and below its
// directory object, and every extension that has settings recorded in the section's extension
// list (which also raises the section's version, in the directory and in GPT.INI alike).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/status.h"
#include "platform/grouppolicy/policy_file.h"
#include "tools/demo-domain/demo_directory.h"
#include "tools/demo-domain/demo_names.h"

namespace nimba::demo {

// A client-side extension and the editing tool that wrote its settings.
struct Extension {
  plat::Guid extension;
  plat::Guid tool;
};

namespace extension {
inline constexpr plat::Guid kRegistry = plat::MakeGuid("{35378EAC-683F-11D2-A89A-00C04FBBCFA2}");
inline constexpr plat::Guid kScripts = plat::MakeGuid("{42B5FAAE-6536-11D2-AE5A-0000F87571E3}");
inline constexpr plat::Guid kSecurity = plat::MakeGuid("{827D319E-6EAC-11D2-A4EA-00C04F79F83A}");
inline constexpr plat::Guid kFolderRedirection =
    plat::MakeGuid("{25537BA6-77A8-11D2-9B6C-0000F8080861}");
inline constexpr plat::Guid kBrowserMaintenance =
    plat::MakeGuid("{A2E30F80-D7DE-11D2-BBDE-00C04F86AE3B}");
inline constexpr plat::Guid kSoftwareInstallation =
    plat::MakeGuid("{C6DC5466-785A-11D2-84D0-00C04FB169F7}");

inline constexpr Extension kMachineTemplates{
    kRegistry, plat::MakeGuid("{0F6B957D-509E-11D1-A7CC-0000F87571E3}")};
inline constexpr Extension kUserTemplates{
    kRegistry, plat::MakeGuid("{0F6B957E-509E-11D1-A7CC-0000F87571E3}")};
inline constexpr Extension kMachineScripts{
    kScripts, plat::MakeGuid("{40B6664F-4972-11D1-A7CA-0000F87571E3}")};
inline constexpr Extension kUserScripts{
    kScripts, plat::MakeGuid("{40B66650-4972-11D1-A7CA-0000F87571E3}")};
inline constexpr Extension kSecuritySettings{
    kSecurity, plat::MakeGuid("{803E14A0-B4FB-11D0-A0D0-00A0C90F574B}")};
inline constexpr Extension kFolderRedirectionSettings{
    kFolderRedirection, plat::MakeGuid("{88E729D6-BDC1-11D1-BD2A-00C04FB9603F}")};
inline constexpr Extension kBrowserSettings{
    kBrowserMaintenance, plat::MakeGuid("{FC715823-C5FB-11D1-9EEF-00A0C90347FF}")};
inline constexpr Extension kMachineSoftware{
    kSoftwareInstallation, plat::MakeGuid("{942A8E4F-A261-11D1-A760-00C04FB9603F}")};
inline constexpr Extension kUserSoftware{
    kSoftwareInstallation, plat::MakeGuid("{BACF5C8A-A3C7-11D1-A760-00C04FB9603F}")};
}  // namespace extension

// An installer package of a section's class store.
struct DemoPackage {
  plat::Guid id;  // the object's name, CN={id}
  const char* name;
  std::vector<std::string> files;  // "0:" the package, "1:" a transform, ...
  plat::Guid product_code;
  int version_major;
  int version_minor;
  bool assigned;  // else published
};

class DemoGpoWriter {
 public:
  // Creates the GPO. `error` receives what went wrong in any later call as well.
  static HRESULT Create(const DemoGpoName& name, DemoDirectory& directory,
                        std::unique_ptr<DemoGpoWriter>* out, std::string* error);

  // The GPO's path through the controller, "LDAP://DC1/CN={...},CN=Policies,...".
  const std::u16string& path() const { return path_; }

  // A file below the GPO's folder ("Machine\Scripts\scripts.ini"), its folders made as needed:
  // text with CRLF line ends, as 8-bit text or as UTF-16LE after a byte-order mark.
  HRESULT WriteTextFile(std::string_view relative, std::string_view text);
  HRESULT WriteUnicodeFile(std::string_view relative, std::string_view text);

  // The section's registry settings, saved into its registry.pol by the Group Policy object.
  HRESULT SetRegistryPolicy(bool machine, const std::vector<plat::gp::PolicyRecord>& records,
                            const Extension& tool);
  // Records that the section has settings of an extension.
  HRESULT RecordExtension(bool machine, const Extension& tool);
  HRESULT SetOptions(std::uint32_t gpo_options);
  // A package in the section's class store (CN=Packages,CN=Class Store below CN=Machine or
  // CN=User), the store made with the first package.
  HRESULT AddPackage(bool machine, const DemoPackage& package);

 private:
  DemoGpoWriter(const DemoGpoName& name, DemoDirectory& directory, std::string* error)
      : name_(name), directory_(directory), error_(error) {}
  HRESULT Fail(HRESULT hr, const std::string& what);
  HRESULT WriteBytes(std::string_view relative, std::string_view bytes);
  // Opens the GPO through a Group Policy object of its own and saves one section.
  HRESULT Save(bool machine, const Extension& tool,
               const std::vector<plat::gp::PolicyRecord>* records);

  DemoGpoName name_;
  DemoDirectory& directory_;
  std::string* error_;
  std::u16string path_;
  std::string folder_;
  bool class_store_[2] = {false, false};  // user, machine
};

// The data of registry values as the policy file holds them (UTF-16LE, little-endian numbers).
std::vector<std::uint8_t> StringData(std::string_view text);
std::vector<std::uint8_t> MultiStringData(const std::vector<std::string>& texts);
std::vector<std::uint8_t> DwordData(std::uint32_t number);

}  // namespace nimba::demo
