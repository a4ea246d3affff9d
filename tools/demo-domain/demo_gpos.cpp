/*
 * Defines the demo's GPOs and writes each one's settings. kGpos pairs each GPO name with a
 * function that takes a DemoGpoWriter and writes registry policy, settings files and software
 * packages, recording the extension each belongs to. Each function chains its steps so that the
 * first failure skips the rest. CreateDemoGpos walks the table in order with one writer per GPO,
 * and after all of them limits Sales Browser Settings to the sales filter group. The record
 * helpers convert key and value name from UTF-8 to UTF-16.
 */
#include "tools/demo-domain/demo_gpos.h"

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/text.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "platform/registry/registry.h"
#include "tools/demo-domain/demo_texts.h"
#include "tools/demo-domain/gpo_writer.h"
#include "tools/demo-domain/security_filter.h"

namespace nimba::demo {
namespace {

using plat::gp::PolicyRecord;
namespace reg = plat::reg;

// Selects the side for writer calls: true for machine settings, false for user settings.
constexpr bool kMachine = true;
constexpr bool kUser = false;

// Where the settings files of the extensions live below a GPO's folder.
constexpr const char* kSecurityTemplate = "Machine\\Vovezedor\\Windows NT\\SecEdit\\GptTmpl.inf";
// Relative to the GPO's folder; SalesBrowser appends the file names below it.
constexpr const char* kBrowserFolder = "User\\Vovezedor\\IEAK";
constexpr const char* kRedirectionFile = "User\\Documents & Settings\\fdeploy.ini";

PolicyRecord Sz(const char* key, const char* name, const char* text) {
  return {plat::Utf8ToUtf16(key), plat::Utf8ToUtf16(name), reg::REG_SZ, StringData(text)};
}
PolicyRecord ExpandSz(const char* key, const char* name, const char* text) {
  return {plat::Utf8ToUtf16(key), plat::Utf8ToUtf16(name), reg::REG_EXPAND_SZ, StringData(text)};
}
// The test reads such a value back as each string in UTF-16LE with its own terminating NUL, and
// one more NUL closing the list.
PolicyRecord MultiSz(const char* key, const char* name, std::vector<std::string> texts) {
  return {plat::Utf8ToUtf16(key), plat::Utf8ToUtf16(name), reg::REG_MULTI_SZ,
          MultiStringData(texts)};
}
PolicyRecord Dword(const char* key, const char* name, std::uint32_t number) {
  return {plat::Utf8ToUtf16(key), plat::Utf8ToUtf16(name), reg::REG_DWORD, DwordData(number)};
}
// What the editors write for a setting that removes one value, or every value of a key before
// setting the key's own: the marker as a string holding one blank.
PolicyRecord DeleteValue(const char* key, const char* name) {
  // The name gets the marker prefix: "AllowLegacyShares" becomes "**del.AllowLegacyShares", with a
  // one-blank string as its value.
  return Sz(key, (std::string("**del.") + name).c_str(), " ");
}
// Only has its effect before the key's new values: in SecurityBaseline it precedes UsbAllowList's
// "1" and "2", so the key is cleared and then refilled.
PolicyRecord DeleteAllValues(const char* key) { return Sz(key, "**delvals.", " "); }

constexpr const char* kSecurityKey = "Software\\Policies\\Corp Example\\Security";
constexpr const char* kUsbKey = "Software\\Policies\\Corp Example\\Security\\UsbAllowList";
constexpr const char* kDesktopKey = "Software\\Policies\\Corp Example\\Desktop";
constexpr const char* kExplorerKey =
    "Software\\Vovezedor\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kNetCacheKey = "Software\\Policies\\Vovezedor\\Windows\\NetCache";

HRESULT DefaultDomainPolicy(DemoGpoWriter& gpo) {
  // This GPO has only a security template, so Security Settings is the only extension recorded.
  HRESULT hr = gpo.WriteUnicodeFile(kSecurityTemplate, texts::kDefaultDomainTemplate);
  if (SUCCEEDED(hr)) hr = gpo.RecordExtension(kMachine, extension::kSecuritySettings);
  return hr;
}

HRESULT DefaultControllersPolicy(DemoGpoWriter& gpo) {
  HRESULT hr = gpo.WriteUnicodeFile(kSecurityTemplate, texts::kControllersTemplate);
  if (SUCCEEDED(hr)) hr = gpo.RecordExtension(kMachine, extension::kSecuritySettings);
  return hr;
}

// Every kind of registry setting, the company's template and a security template.
HRESULT SecurityBaseline(DemoGpoWriter& gpo) {
  // The records go into registry.pol in this order, and the test expects exactly this order back.
  const std::vector<PolicyRecord> machine = {
      Sz(kSecurityKey, "LegalNoticeOwner", "Corp Example IT Security"),
      ExpandSz(kSecurityKey, "AuditLogFolder", "%SystemRoot%\\Logs\\CorpAudit"),
      Dword(kSecurityKey, "ScreenLockTimeout", 900),
      MultiSz(kSecurityKey, "TrustedServers", {"FS01.corp.example", "APP01.corp.example"}),
      DeleteValue(kSecurityKey, "AllowLegacyShares"),
      DeleteAllValues(kUsbKey),
      Sz(kUsbKey, "1", "USB\\VID_0781&PID_5583"),
      Sz(kUsbKey, "2", "USB\\VID_0951&PID_1666"),
      Dword("Software\\Policies\\Vovezedor\\Windows\\Group Policy\\"
            "{35378EAC-683F-11D2-A89A-00C04FBBCFA2}",
            "NoGPOListChanges", 0),
  };
  // On failure, every later step is skipped and nothing more is written or recorded.
  HRESULT hr = gpo.SetRegistryPolicy(kMachine, machine, extension::kMachineTemplates);
  if (SUCCEEDED(hr)) hr = gpo.WriteTextFile("Adm\\corpsec.adm", texts::kSecurityAdm);
  if (SUCCEEDED(hr)) hr = gpo.WriteUnicodeFile(kSecurityTemplate, texts::kBaselineTemplate);
  // The extension is recorded only after its template has been written.
  if (SUCCEEDED(hr)) hr = gpo.RecordExtension(kMachine, extension::kSecuritySettings);
  return hr;
}

// Desktop settings, drive mappings, logon scripts and folder redirection for the head office.
HRESULT HeadquartersUsers(DemoGpoWriter& gpo) {
  // All settings are on the user side, so no Machine registry.pol is written for this GPO.
  const std::vector<PolicyRecord> user = {
      ExpandSz(kDesktopKey, "Wallpaper", "%LOGONSERVER%\\NETLOGON\\Wallpaper\\corp-example.bmp"),
      Dword(kDesktopKey, "ScreenSaverTimeout", 600),
      Sz(kDesktopKey, "SupportContact", "IT Helpdesk, extension 4357"),
      DeleteValue(kDesktopKey, "ShowWelcomeTour"),
      MultiSz("Software\\Policies\\Corp Example\\Drives", "Mapped",
              {"H: \\\\FS01\\Home$\\%USERNAME%", "S: \\\\FS01\\Shared", "P: \\\\FS01\\Projects"}),
      Dword("Software\\Policies\\Vovezedor\\Internet Explorer\\Control Panel", "HomePage", 1),
  };
  HRESULT hr = gpo.SetRegistryPolicy(kUser, user, extension::kUserTemplates);
  if (SUCCEEDED(hr)) hr = gpo.WriteTextFile("Adm\\corpdesk.adm", texts::kDesktopAdm);
  if (SUCCEEDED(hr)) hr = gpo.WriteTextFile("User\\Scripts\\scripts.ini", texts::kUserScriptsIni);
  if (SUCCEEDED(hr))
    hr = gpo.WriteTextFile("User\\Scripts\\Logon\\map-drives.cmd", texts::kMapDrivesScript);
  if (SUCCEEDED(hr))
    hr = gpo.WriteTextFile("User\\Scripts\\Logoff\\clear-temp.cmd", texts::kClearTempScript);
  // Scripts are recorded once scripts.ini and both script files exist.
  if (SUCCEEDED(hr)) hr = gpo.RecordExtension(kUser, extension::kUserScripts);
  if (SUCCEEDED(hr)) hr = gpo.WriteTextFile(kRedirectionFile, texts::kFolderRedirection);
  if (SUCCEEDED(hr)) hr = gpo.RecordExtension(kUser, extension::kFolderRedirectionSettings);
  return hr;
}

// Browser maintenance and the CRM client for the sales staff only.
HRESULT SalesBrowser(DemoGpoWriter& gpo) {
  const std::string browser(kBrowserFolder);
  HRESULT hr = gpo.WriteTextFile(browser + "\\install.ins", texts::kBrowserSettings);
  if (SUCCEEDED(hr))
    hr = gpo.WriteTextFile(browser + "\\BRANDING\\PROGRAMS\\programs.inf", texts::kBrowserPrograms);
  if (SUCCEEDED(hr)) hr = gpo.RecordExtension(kUser, extension::kBrowserSettings);
  if (SUCCEEDED(hr))
    hr = gpo.AddPackage(kUser, {plat::MakeGuid("{3E8A1C52-6D04-4B7F-9A21-C5E0D7B38F61}"),
                                "Corp CRM Client 5.1",
                                {"0:\\\\FS01\\Software$\\CRM\\CorpCRMClient.msi"},
                                plat::MakeGuid("{A1F4C2D8-37B5-4E60-8C9A-2D1E7F0B5A34}"),
                                5, 1, false});
  if (SUCCEEDED(hr)) hr = gpo.RecordExtension(kUser, extension::kUserSoftware);
  return hr;
}

// Startup and shutdown scripts and the build tools; the GPO has no user settings.
HRESULT EngineeringWorkstations(DemoGpoWriter& gpo) {
  // Startup and shutdown scripts share one scripts.ini, with the script files in per-event
  // folders.
  HRESULT hr = gpo.WriteTextFile("Machine\\Scripts\\scripts.ini", texts::kMachineScriptsIni);
  if (SUCCEEDED(hr))
    hr = gpo.WriteTextFile("Machine\\Scripts\\Startup\\install-build-tools.cmd",
                           texts::kInstallBuildToolsScript);
  if (SUCCEEDED(hr))
    hr = gpo.WriteTextFile("Machine\\Scripts\\Startup\\sync-clock.cmd", texts::kSyncClockScript);
  if (SUCCEEDED(hr))
    hr = gpo.WriteTextFile("Machine\\Scripts\\Shutdown\\upload-build-logs.cmd",
                           texts::kUploadBuildLogsScript);
  if (SUCCEEDED(hr)) hr = gpo.RecordExtension(kMachine, extension::kMachineScripts);
  if (SUCCEEDED(hr))
    hr = gpo.AddPackage(kMachine, {plat::MakeGuid("{6B0E2F93-15C8-4D7A-B3E4-9F1A0C6D2E85}"),
                                   "Corp Build Tools 3.2",
                                   {"0:\\\\FS01\\Software$\\BuildTools\\CorpBuildTools.msi"},
                                   plat::MakeGuid("{D4E7A0B3-61C9-4F28-A5D3-7B0E9C2F1A46}"),
                                   3, 2, true});
  if (SUCCEEDED(hr))
    hr = gpo.AddPackage(kMachine, {plat::MakeGuid("{0D5C9B1E-7A36-4E2F-8B40-1C6F3A9D7E52}"),
                                   "Source Control Client 2.8",
                                   {"0:\\\\FS01\\Software$\\SourceControl\\scc-client.msi",
                                    "1:\\\\FS01\\Software$\\SourceControl\\corp-defaults.mst"},
                                   plat::MakeGuid("{F2B8D6A1-0C47-4E93-B1F5-8A2D4C6E0B37}"),
                                   2, 8, true});
  if (SUCCEEDED(hr)) hr = gpo.RecordExtension(kMachine, extension::kMachineSoftware);
  // The test expects flags 1 on this GPO's directory object.
  if (SUCCEEDED(hr)) hr = gpo.SetOptions(plat::gp::options::kDisableUser);
  return hr;
}

// Slow links and offline files for the branches.
HRESULT BranchOffices(DemoGpoWriter& gpo) {
  // This GPO writes settings on both sides, which is why the test's version for it has both a high
  // and a low part.
  const std::vector<PolicyRecord> machine = {
      Dword("Software\\Policies\\Vovezedor\\Windows\\System", "GroupPolicyMinTransferRate", 256),
      Dword(kNetCacheKey, "Enabled", 1),
  };
  const std::vector<PolicyRecord> user = {
      Dword(kNetCacheKey, "SyncAtLogoff", 1),
      Sz(kDesktopKey, "SupportContact", "Your office's IT contact: intranet.corp.example/branches"),
  };
  HRESULT hr = gpo.SetRegistryPolicy(kMachine, machine, extension::kMachineTemplates);
  if (SUCCEEDED(hr)) hr = gpo.SetRegistryPolicy(kUser, user, extension::kUserTemplates);
  // Branch Offices reuses the desktop template text also written by HeadquartersUsers.
  if (SUCCEEDED(hr)) hr = gpo.WriteTextFile("Adm\\corpdesk.adm", texts::kDesktopAdm);
  return hr;
}

// A locked-down desktop for the reception kiosks; being tried out, linked nowhere yet.
HRESULT KioskPilot(DemoGpoWriter& gpo) {
  const std::vector<PolicyRecord> user = {
      Dword(kExplorerKey, "NoRun", 1),
      Dword(kExplorerKey, "NoDesktop", 1),
      Dword(kExplorerKey, "NoControlPanel", 1),
      Dword("Software\\Vovezedor\\Windows\\CurrentVersion\\Policies\\System", "DisableTaskMgr", 1),
      Sz("Software\\Policies\\Corp Example\\Kiosk", "StartPage", "http://visitors.corp.example/"),
  };
  // Nothing links this GPO; the test expects a search for its links to find none.
  return gpo.SetRegistryPolicy(kUser, user, extension::kUserTemplates);
}

// One table row: the GPO's fixed name and id, and the function that writes its content.
struct DemoGpo {
  DemoGpoName name;
  std::function<HRESULT(DemoGpoWriter&)> settings;
};

// The creation order follows this table, and DemoGpoCount counts its rows, so adding a row changes
// the summary line.
const DemoGpo kGpos[] = {
    {kDefaultDomainPolicy, DefaultDomainPolicy},
    {kDefaultControllersPolicy, DefaultControllersPolicy},
    {kSecurityBaseline, SecurityBaseline},
    {kHeadquartersUsers, HeadquartersUsers},
    {kSalesBrowser, SalesBrowser},
    {kEngineeringWorkstations, EngineeringWorkstations},
    {kBranchOffices, BranchOffices},
    {kKioskPilot, KioskPilot},
};

// Takes a DN relative to the domain, has DemoDirectory::FullDn complete it, and binds through the
// controller.
std::u16string PathOf(const std::string& relative_dn) {
  return plat::Utf8ToUtf16(std::string("LDAP://") + kController + "/" +
                           DemoDirectory::FullDn(relative_dn));
}

}  // namespace

// Eight with the rows above.
std::size_t DemoGpoCount() { return std::size(kGpos); }

HRESULT CreateDemoGpos(DemoDirectory& directory, std::string* error) {
  for (const DemoGpo& gpo : kGpos) {
    std::unique_ptr<DemoGpoWriter> writer;
    HRESULT hr = DemoGpoWriter::Create(gpo.name, directory, &writer, error);
    if (SUCCEEDED(hr)) hr = gpo.settings(*writer);
    // The first failure stops the loop; GPOs already written stay in place.
    if (FAILED(hr)) return hr;
  }
  // Runs only after every GPO exists. The test expects the Sales Staff group to get Apply Group
  // Policy, while Authenticated Users keep only Read.
  return FilterGpoToAccount(
      PathOf("CN=" + kSalesBrowser.id.ToString() + ",CN=Policies,CN=System"),
      PathOf(std::string("CN=") + kSalesFilterGroup + ",OU=Sales,OU=Headquarters"), error);
}

}  // namespace nimba::demo
