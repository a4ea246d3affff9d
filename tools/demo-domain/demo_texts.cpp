/*
 * Holds the SYSVOL file contents of the demo GPOs as raw string literals: three security
 * templates, two administrative templates, two scripts.ini files with the batch scripts they name,
 * a folder redirection file, and a browser maintenance file with the INF it names. Each literal
 * begins right after its opening delimiter and ends with a newline before the closing one, using
 * "\n" line ends. The GPO writer's WriteTextFile and WriteUnicodeFile put a carriage return before
 * each of them. The TEXT delimiter lets the baseline hold the sequence )" that ends its security
 * descriptor strings, which a plain R"( literal could not.
 */
#include "tools/demo-domain/demo_texts.h"

namespace nimba::demo::texts {

// Account policies for the whole domain.
const std::string_view kDefaultDomainTemplate = R"TEXT([Unicode]
Unicode=yes
[System Access]
MinimumPasswordAge = 1
MaximumPasswordAge = 90
MinimumPasswordLength = 10
PasswordComplexity = 1
PasswordHistorySize = 12
LockoutBadCount = 5
ResetLockoutCount = 30
LockoutDuration = 30
RequireLogonToChangePassword = 0
ForceLogoffWhenHourExpire = 0
ClearTextPassword = 0
[Kerberos Policy]
MaxTicketAge = 10
MaxRenewAge = 7
MaxServiceAge = 600
MaxClockSkew = 5
TicketValidateClient = 1
[Version]
signature="$CHICAGO$"
Revision=1
)TEXT";

// Settings for the domain controllers, in the security template layout. Each audit value is 0 for
// none, 1 for success, 2 for failure and 3 for both, so AuditPrivilegeUse = 2 logs only failures.
// Each privilege lists SIDs prefixed with *, such as *S-1-5-32-544 for the local Administrators
// and *S-1-5-11 for Authenticated Users. Each registry value is type,data with 4 the DWORD type,
// so RequireSignOrSeal=4,1 sets a DWORD of 1.
const std::string_view kControllersTemplate = R"TEXT([Unicode]
Unicode=yes
[Event Audit]
AuditSystemEvents = 3
AuditLogonEvents = 3
AuditObjectAccess = 0
AuditPrivilegeUse = 2
AuditPolicyChange = 3
AuditAccountManage = 3
AuditProcessTracking = 0
AuditDSAccess = 3
AuditAccountLogon = 3
[Privilege Rights]
SeMachineAccountPrivilege = *S-1-5-11
SeEnableDelegationPrivilege = *S-1-5-32-544
SeChangeNotifyPrivilege = *S-1-1-0,*S-1-5-32-544,*S-1-5-11
SeInteractiveLogonRight = *S-1-5-32-544,*S-1-5-32-548,*S-1-5-32-549,*S-1-5-32-550,*S-1-5-32-551
SeRemoteShutdownPrivilege = *S-1-5-32-544,*S-1-5-32-549
SeSecurityPrivilege = *S-1-5-32-544
SeTakeOwnershipPrivilege = *S-1-5-32-544
[Registry Values]
MACHINE\System\CurrentControlSet\Services\Netlogon\Parameters\RequireSignOrSeal=4,1
MACHINE\System\CurrentControlSet\Services\LanManServer\Parameters\RequireSecuritySignature=4,1
MACHINE\System\CurrentControlSet\Services\LanManServer\Parameters\EnableSecuritySignature=4,1
[Version]
signature="$CHICAGO$"
Revision=1
)TEXT";

// Every kind of section a security template holds.
const std::string_view kBaselineTemplate = R"TEXT([Unicode]
Unicode=yes
[System Access]
ForceLogoffWhenHourExpire = 1
NewAdministratorName = "CorpAdmin"
NewGuestName = "CorpVisitor"
EnableGuestAccount = 0
[Kerberos Policy]
MaxClockSkew = 5
TicketValidateClient = 1
[Event Audit]
AuditSystemEvents = 3
AuditLogonEvents = 3
AuditObjectAccess = 2
AuditPrivilegeUse = 2
AuditPolicyChange = 1
AuditAccountManage = 3
AuditProcessTracking = 0
AuditDSAccess = 0
AuditAccountLogon = 3
CrashOnAuditFull = 0
[Application Log]
MaximumLogSize = 32768
AuditLogRetentionPeriod = 0
RestrictGuestAccess = 1
[Security Log]
MaximumLogSize = 196608
AuditLogRetentionPeriod = 1
RetentionDays = 14
RestrictGuestAccess = 1
[System Log]
MaximumLogSize = 32768
AuditLogRetentionPeriod = 2
RestrictGuestAccess = 1
[Privilege Rights]
SeNetworkLogonRight = *S-1-5-11,*S-1-5-32-544,*S-1-5-32-551
SeDenyNetworkLogonRight = *S-1-5-32-546
SeInteractiveLogonRight = *S-1-5-32-544,*S-1-5-32-545,*S-1-5-32-551
SeBackupPrivilege = *S-1-5-32-544,*S-1-5-32-551
SeRestorePrivilege = *S-1-5-32-544,*S-1-5-32-551
SeShutdownPrivilege = *S-1-5-32-544,*S-1-5-32-545,*S-1-5-32-551
SeSystemtimePrivilege = *S-1-5-32-544,*S-1-5-19
SeDebugPrivilege = *S-1-5-32-544
[Registry Values]
MACHINE\System\CurrentControlSet\Control\Lsa\RestrictAnonymous=4,1
MACHINE\System\CurrentControlSet\Control\Lsa\LmCompatibilityLevel=4,5
MACHINE\Software\Vovezedor\Windows\CurrentVersion\Policies\System\DontDisplayLastUserName=4,1
MACHINE\Software\Vovezedor\Windows\CurrentVersion\Policies\System\DisableCAD=4,0
MACHINE\Software\Vovezedor\Windows\CurrentVersion\Policies\System\LegalNoticeCaption=1,"Corp Example: authorised use only"
MACHINE\Software\Vovezedor\Windows\CurrentVersion\Policies\System\LegalNoticeText=7,This computer belongs to Corp Example.,Access is limited to authorised staff and is logged.
MACHINE\Software\Vovezedor\Windows NT\CurrentVersion\Winlogon\CachedLogonsCount=1,"2"
MACHINE\Software\Vovezedor\Windows NT\CurrentVersion\Winlogon\PasswordExpiryWarning=4,14
MACHINE\Software\Vovezedor\Windows NT\CurrentVersion\Winlogon\ScRemoveOption=1,"1"
MACHINE\System\CurrentControlSet\Services\LanManServer\Parameters\AutoDisconnect=4,15
MACHINE\System\CurrentControlSet\Services\LanManServer\Parameters\RequireSecuritySignature=4,1
MACHINE\System\CurrentControlSet\Services\LanmanWorkstation\Parameters\EnablePlainTextPassword=4,0
MACHINE\Software\Vovezedor\Driver Signing\Policy=3,1
[Group Membership]
*S-1-5-32-544__Memberof =
*S-1-5-32-544__Members = CORP\Domain Admins,CORP\Helpdesk
*S-1-5-32-551__Members = CORP\svc-backup
[Service General Setting]
Alerter,4,""
Messenger,4,""
RemoteRegistry,3,"D:AR(A;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;BA)(A;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;SY)(A;;CCLCSWLOCRRC;;;AU)"
W32Time,2,"D:AR(A;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;BA)(A;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;SY)(A;;CCLCSWLOCRRC;;;IU)"
[Registry Keys]
"MACHINE\SOFTWARE\Corp Example",2,"D:PAR(A;CI;KA;;;BA)(A;CI;KA;;;SY)(A;CI;KR;;;BU)"
"MACHINE\SYSTEM\CurrentControlSet\Services\EventLog\Security",0,"D:AR(A;CI;KA;;;BA)(A;CI;KA;;;SY)"
[File Security]
"%SystemRoot%\System32\drivers\etc",2,"D:PAR(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)"
"%SystemDrive%\CorpTools",1,"D:PAR(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;AU)"
[Version]
signature="$CHICAGO$"
Revision=1
)TEXT";

// Computer settings in the administrative template language. CLASS MACHINE places them in the
// machine hive, and the category's KEYNAME holds each value except UsbAllowList, whose own KEYNAME
// sends its list entries to a subkey. Every !!name must have a key under [strings], so a new
// policy, part or help text needs its string there as well. ScreenLockTimeout takes seconds from
// 60 to 3600, starting at 900, and its spin step is 60. AllowLegacyShares has no part and sets 1
// when enabled.
const std::string_view kSecurityAdm = R"TEXT(; corpsec.adm: Corp Example security settings for computers.
; Maintained by IT Security (security@corp.example).

CLASS MACHINE

CATEGORY !!CorpExample
  CATEGORY !!Security
    KEYNAME "Software\Policies\Corp Example\Security"

    POLICY !!LegalNoticeOwner
      EXPLAIN !!LegalNoticeOwner_Help
      PART !!LegalNoticeOwner_Part EDITTEXT REQUIRED
        VALUENAME "LegalNoticeOwner"
        MAXLEN 128
      END PART
    END POLICY

    POLICY !!AuditLogFolder
      EXPLAIN !!AuditLogFolder_Help
      PART !!AuditLogFolder_Part EDITTEXT EXPANDABLETEXT REQUIRED
        VALUENAME "AuditLogFolder"
        DEFAULT "%SystemRoot%\Logs\CorpAudit"
      END PART
    END POLICY

    POLICY !!ScreenLockTimeout
      EXPLAIN !!ScreenLockTimeout_Help
      PART !!ScreenLockTimeout_Part NUMERIC REQUIRED SPIN 60
        VALUENAME "ScreenLockTimeout"
        MIN 60 MAX 3600 DEFAULT 900
      END PART
    END POLICY

    POLICY !!AllowLegacyShares
      EXPLAIN !!AllowLegacyShares_Help
      VALUENAME "AllowLegacyShares"
      VALUEON NUMERIC 1
    END POLICY

    POLICY !!UsbAllowList
      KEYNAME "Software\Policies\Corp Example\Security\UsbAllowList"
      EXPLAIN !!UsbAllowList_Help
      PART !!UsbAllowList_Part LISTBOX
      END PART
    END POLICY
  END CATEGORY
END CATEGORY

[strings]
CorpExample="Corp Example"
Security="Security"
LegalNoticeOwner="Owner named in the logon notice"
LegalNoticeOwner_Help="The department named at the foot of the notice shown before logon."
LegalNoticeOwner_Part="Department"
AuditLogFolder="Folder of the audit logs"
AuditLogFolder_Help="Where the company's audit tools keep their logs. Environment variables are expanded."
AuditLogFolder_Part="Folder"
ScreenLockTimeout="Lock the screen after inactivity"
ScreenLockTimeout_Help="Seconds without input after which the computer locks its screen."
ScreenLockTimeout_Part="Seconds"
AllowLegacyShares="Allow connections to legacy file shares"
AllowLegacyShares_Help="Enabled lets the computer connect to the old NAS shares. Disabled removes the setting."
UsbAllowList="Approved USB storage devices"
UsbAllowList_Help="Only the listed device identifiers may be used as removable storage. The list replaces any list set before."
UsbAllowList_Part="Device identifiers"
)TEXT";

// User settings in the same layout as kSecurityAdm, under CLASS USER. Wallpaper is EXPANDABLETEXT,
// so its value keeps environment variables for expansion. ScreenSaverTimeout defaults to 600
// within the same 60 to 3600 range. ShowWelcomeTour needs no _Part string because it has no part.
const std::string_view kDesktopAdm = R"TEXT(; corpdesk.adm: Corp Example desktop settings for users.
; Maintained by the IT Helpdesk (helpdesk@corp.example).

CLASS USER

CATEGORY !!CorpExample
  CATEGORY !!Desktop
    KEYNAME "Software\Policies\Corp Example\Desktop"

    POLICY !!Wallpaper
      EXPLAIN !!Wallpaper_Help
      PART !!Wallpaper_Part EDITTEXT EXPANDABLETEXT REQUIRED
        VALUENAME "Wallpaper"
      END PART
    END POLICY

    POLICY !!ScreenSaverTimeout
      EXPLAIN !!ScreenSaverTimeout_Help
      PART !!ScreenSaverTimeout_Part NUMERIC REQUIRED SPIN 60
        VALUENAME "ScreenSaverTimeout"
        MIN 60 MAX 3600 DEFAULT 600
      END PART
    END POLICY

    POLICY !!SupportContact
      EXPLAIN !!SupportContact_Help
      PART !!SupportContact_Part EDITTEXT REQUIRED
        VALUENAME "SupportContact"
        MAXLEN 80
      END PART
    END POLICY

    POLICY !!ShowWelcomeTour
      EXPLAIN !!ShowWelcomeTour_Help
      VALUENAME "ShowWelcomeTour"
      VALUEON NUMERIC 1
    END POLICY
  END CATEGORY
END CATEGORY

[strings]
CorpExample="Corp Example"
Desktop="Desktop"
Wallpaper="Company wallpaper"
Wallpaper_Help="The picture shown on the desktop. Environment variables are expanded."
Wallpaper_Part="Picture file"
ScreenSaverTimeout="Start the screen saver after inactivity"
ScreenSaverTimeout_Help="Seconds without input after which the screen saver starts."
ScreenSaverTimeout_Part="Seconds"
SupportContact="Support contact"
SupportContact_Help="The contact shown in the support tray application."
SupportContact_Part="Contact"
ShowWelcomeTour="Show the welcome tour"
ShowWelcomeTour_Help="Enabled shows the tour of the company's tools at the first logon. Disabled removes the setting."
)TEXT";

// Each section is a script event, and its scripts are numbered from 0, with a CmdLine key and a
// Parameters key sharing the number, so a new script takes the next number. The Parameters text
// reaches the script as %1: map-drives.cmd then runs "net use H: \\FS01\Home$\%USERNAME%
// /persistent:no". The second logon script is named by a UNC path and has an empty Parameters
// value.
const std::string_view kUserScriptsIni = R"TEXT([Logon]
0CmdLine=map-drives.cmd
0Parameters=/persistent:no
1CmdLine=\\corp.example\NETLOGON\inventory.vbs
1Parameters=
[Logoff]
0CmdLine=clear-temp.cmd
0Parameters=/quiet
)TEXT";

// Passes its first argument unchanged to each net use, so with no parameter the three mappings run
// with no option.
const std::string_view kMapDrivesScript = R"TEXT(@echo off
rem Corp Example: connects the head office's shares at logon.
rem The first parameter goes to "net use" (for example /persistent:no).
net use H: \\FS01\Home$\%USERNAME% %1
net use S: \\FS01\Shared %1
net use P: \\FS01\Projects %1
)TEXT";

// Only the exact argument /quiet sends both output and errors to nul; any other argument, or none,
// runs the same delete with its messages shown. The quotes around %1 keep the comparison well
// formed when no argument is given.
const std::string_view kClearTempScript = R"TEXT(@echo off
rem Corp Example: empties the user's temporary folder at logoff.
if "%1"=="/quiet" (
  del /q /s "%TEMP%\*" >nul 2>&1
) else (
  del /q /s "%TEMP%\*"
)
)TEXT";

// Uses the same numbering as kUserScriptsIni. Each Parameters value becomes that script's %1:
// sync-clock.cmd runs "net time \\dc1.corp.example /set /yes", and upload-build-logs.cmd copies to
// \\FS01\BuildLogs$\%COMPUTERNAME%\.
const std::string_view kMachineScriptsIni = R"TEXT([Startup]
0CmdLine=install-build-tools.cmd
0Parameters=/channel:stable
1CmdLine=sync-clock.cmd
1Parameters=dc1.corp.example
[Shutdown]
0CmdLine=upload-build-logs.cmd
0Parameters=\\FS01\BuildLogs$
)TEXT";

// An empty first argument falls back to /channel:stable, the same value scripts.ini passes, so the
// update uses the stable channel with or without the parameter; /channel:beta passes through
// unchanged.
const std::string_view kInstallBuildToolsScript = R"TEXT(@echo off
rem Corp Example: brings the build tools of the engineering workstations up to date.
rem The first parameter names the release channel (/channel:stable or /channel:beta).
set channel=%1
if "%channel%"=="" set channel=/channel:stable
"\\FS01\Software$\BuildTools\update.exe" %channel% /silent
)TEXT";

const std::string_view kSyncClockScript = R"TEXT(@echo off
rem Corp Example: sets the clock from the domain controller named in the first parameter.
net time \\%1 /set /yes
)TEXT";

// Ends at once when the log folder is missing, so a workstation without builds uploads nothing.
// The trailing backslash makes xcopy treat the destination as a folder named after the computer.
// /d copies only files newer than those already there.
const std::string_view kUploadBuildLogsScript = R"TEXT(@echo off
rem Corp Example: copies the day's build logs to the share named in the first parameter.
if not exist "%SystemDrive%\Builds\Logs" goto :eof
xcopy "%SystemDrive%\Builds\Logs\*.log" "%1\%COMPUTERNAME%\" /d /y /q
)TEXT";

// Each folder listed under [FolderStatus] has a section of the same name, keyed by SID. s-1-1-0 is
// the well-known SID of Everyone, so every user gets the same target, made per user by %USERNAME%.
// Application Data goes to the Profiles$ share, while the other two folders go to Home$.
const std::string_view kFolderRedirection = R"TEXT([FolderStatus]
My Documents=11
Desktop=11
Application Data=11
[My Documents]
s-1-1-0=\\FS01\Home$\%USERNAME%\My Documents
[Desktop]
s-1-1-0=\\FS01\Home$\%USERNAME%\Desktop
[Application Data]
s-1-1-0=\\FS01\Profiles$\%USERNAME%\Application Data
)TEXT";

// Numbered keys come in groups that share a suffix. Toolbar button 0 is Caption0, Action0, Icon0,
// HotIcon0 and Show0. Quick links and favorites count from 1, and the second favorite has no
// IconFile. Proxy_Override separates its entries with semicolons. [ExtRegInf] names the
// DefaultInstall section of programs.inf, which kBrowserPrograms holds.
const std::string_view kBrowserSettings = R"TEXT([Branding]
Language Locale=en
Window_Title_CN=Corp Example
Toolbar Bitmap=\\FS01\Branding$\toolbar.bmp
User Agent=CorpExample-Sales
FavoritesDelete=0xB08F
FavoritesOnTop=1
[Animation]
Small_Path=\\FS01\Branding$\throbber-small.bmp
Big_Path=\\FS01\Branding$\throbber-large.bmp
[Small_Logo]
Path=\\FS01\Branding$\logo-small.bmp
[Big_Logo]
Path=\\FS01\Branding$\logo-large.bmp
[BrowserToolbars]
DeleteButtons=0
Caption0=Intranet
Action0=http://intranet.corp.example/
Icon0=\\FS01\Branding$\intranet.ico
HotIcon0=\\FS01\Branding$\intranet-hot.ico
Show0=1
Caption1=CRM
Action1=http://crm.corp.example/
Icon1=\\FS01\Branding$\crm.ico
HotIcon1=\\FS01\Branding$\crm-hot.ico
Show1=0
[URL]
AutoDetect=0
AutoConfig=1
AutoConfigTime=120
AutoConfigURL=http://proxy.corp.example/proxy.ins
AutoConfigJSURL=http://proxy.corp.example/proxy.pac
Home_Page=http://intranet.corp.example/sales/
Search_Page=http://search.corp.example/
Help_Page=http://helpdesk.corp.example/
Quick_Link_1_Name=Sales Dashboard
Quick_Link_1=http://crm.corp.example/dashboard
Quick_Link_1_Icon=\\FS01\Branding$\dashboard.ico
Quick_Link_2_Name=Price List
Quick_Link_2=http://intranet.corp.example/sales/prices
[ConnectionSettings]
Option=1
EnableAutodial=0
NoNetAutodial=1
DeleteConnectionSettings=0
ConnectName1=Corp Example VPN
[Proxy]
Proxy_Enable=1
Use_Same_Proxy=1
HTTP_Proxy_Server=proxy.corp.example:8080
FTP_Proxy_Server=proxy.corp.example:8080
Secure_Proxy_Server=proxy.corp.example:8080
Proxy_Override=*.corp.example;<local>
[DesktopObjects]
Channel Bar=0
Delete Old Channels=1
[Channel Add]
ChTitle1=Corp Example News
CDFURL1=http://intranet.corp.example/news/channel.cdf
ChIconPath1=\\FS01\Branding$\news.ico
CategoryTitle1=Company
[Security Imports]
ImportSecZones=1
ImportRatings=0
ImportAuthCode=0
TrustedPublisherLock=0
[FavoritesEx]
Title1=Corp Example Intranet.url
URL1=http://intranet.corp.example/
IconFile1=\\FS01\Branding$\intranet.ico
Title2=Expense Reports.url
URL2=http://finance.corp.example/expenses
[ExtRegInf]
Programs=programs.inf,DefaultInstall
)TEXT";

// DefaultInstall names both AddReg sections. Each of their lines is root, subkey, value name,
// flags and data. An empty value name sets the key's default value, and flags 0 stores a string,
// so the first line sets the default value of HKLM\Software\Clients\Mail to "Corp Mail".
const std::string_view kBrowserPrograms = R"TEXT([Version]
Signature=$Chicago$
AdvancedINF=2.5
[DefaultInstall]
AddReg=AddReg.Hklm,AddReg.Hkcu
[AddReg.Hklm]
HKLM,"Software\Clients\Mail",,0,"Corp Mail"
HKLM,"Software\Clients\News",,0,"Corp News Reader"
[AddReg.Hkcu]
HKCU,"Software\Vovezedor\Internet Explorer\Default HTML Editor",Description,0,"Corp Web Editor"
HKCU,"Software\Clients\Calendar",,0,"Corp Mail"
HKCU,"Software\Clients\Contacts",,0,"Corp Address Book"
HKCU,"Software\Clients\Internet Call",,0,"Corp Meetings"
HKCU,"Software\Vovezedor\Internet Explorer\Main","Check_Associations",0,"no"
)TEXT";

}  // namespace nimba::demo::texts
