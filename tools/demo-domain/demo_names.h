#pragma once
// The fixed names of the demo domain corp.example: the domain, and the GUID and display name of
// each of its GPOs. The README's "The demo domain" section describes the same content.
#include "platform/base/guid.h"

namespace nimba::demo {

inline constexpr const char* kDomain = "corp.example";
inline constexpr const char* kFlatName = "CORP";
inline constexpr const char* kController = "DC1";
// The domain's SID, fixed so that every account's SID is the same on every run.
inline constexpr const char* kDomainSid = "S-1-5-21-3623811015-3361044348-30300820";
inline constexpr const char* kDomainDn = "DC=corp,DC=example";

struct DemoGpoName {
  plat::Guid id;
  const char* display_name;
};

// The two GPOs every domain is born with, under the GUIDs they always have.
inline constexpr DemoGpoName kDefaultDomainPolicy{
    plat::MakeGuid("{31B2F340-016D-11D2-945F-00C04FB984F9}"), "Default Domain Policy"};
inline constexpr DemoGpoName kDefaultControllersPolicy{
    plat::MakeGuid("{6AC1786C-016F-11D2-945F-00C04FB984F9}"),
    "Default Domain Controllers Policy"};
// The company's own.
inline constexpr DemoGpoName kSecurityBaseline{
    plat::MakeGuid("{5A1C3E27-8B4D-4F02-9C61-3E7D2B8A0F14}"), "Corp Security Baseline"};
inline constexpr DemoGpoName kHeadquartersUsers{
    plat::MakeGuid("{8D2F6B90-1C3A-4E75-A0B4-6F9E2C1D7A35}"), "Headquarters User Environment"};
inline constexpr DemoGpoName kSalesBrowser{
    plat::MakeGuid("{C47E0A19-5D62-4B8F-93A7-1E0B6D4C2F58}"), "Sales Browser Settings"};
inline constexpr DemoGpoName kEngineeringWorkstations{
    plat::MakeGuid("{2B9D4F61-7E08-4A3C-B5D2-8C1F0E6A9B47}"), "Engineering Workstations"};
inline constexpr DemoGpoName kBranchOffices{
    plat::MakeGuid("{E6F1A382-4C97-4D0B-8E25-9A3B7C0D1F62}"), "Branch Office Policy"};
inline constexpr DemoGpoName kKioskPilot{
    plat::MakeGuid("{9F3B2C74-0A6E-4F19-B8D3-5C2E1A7F4D06}"), "Kiosk Lockdown (Pilot)"};
// A GPO that was deleted without being unlinked: OU=Lyon still links it.
inline constexpr plat::Guid kDeletedPrinterGpo =
    plat::MakeGuid("{7C0D9E4A-2F31-4B68-A5E9-0D4B8F2C6A13}");

// The group the Sales Browser Settings apply to, instead of every authenticated user.
inline constexpr const char* kSalesFilterGroup = "Sales Staff";

}  // namespace nimba::demo
