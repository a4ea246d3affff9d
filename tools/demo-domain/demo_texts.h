#pragma once
// The files the demo GPOs hold in SYSVOL, as text with "\n" line ends (written with CRLF).
#include <string_view>

namespace nimba::demo::texts {

// Security templates (GptTmpl.inf, written as UTF-16LE).
extern const std::string_view kDefaultDomainTemplate;
extern const std::string_view kControllersTemplate;
extern const std::string_view kBaselineTemplate;

// Administrative templates of the company's own settings.
extern const std::string_view kSecurityAdm;  // corpsec.adm, computers
extern const std::string_view kDesktopAdm;   // corpdesk.adm, users

// Logon and logoff scripts of the head office's users.
extern const std::string_view kUserScriptsIni;
extern const std::string_view kMapDrivesScript;
extern const std::string_view kClearTempScript;

// Startup and shutdown scripts of the engineering workstations.
extern const std::string_view kMachineScriptsIni;
extern const std::string_view kInstallBuildToolsScript;
extern const std::string_view kSyncClockScript;
extern const std::string_view kUploadBuildLogsScript;

// Folder redirection (fdeploy.ini).
extern const std::string_view kFolderRedirection;

// Browser maintenance (install.ins) and its program associations (programs.inf).
extern const std::string_view kBrowserSettings;
extern const std::string_view kBrowserPrograms;

}  // namespace nimba::demo::texts
