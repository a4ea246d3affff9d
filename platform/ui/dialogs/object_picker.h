#pragma once
// The object picker: a modal dialog over a domain controller's directory in which the user
// finds users, groups, computers, contacts and well-known security principals by kind and by
// the start of their name, and picks one or several of them.
//
//   PickerScope scope;
//   scope.types = picker_scope::kUplevelJoinedDomain | picker_scope::kDownlevelJoinedDomain;
//   scope.uplevel.both_modes = 0x2A6;
//   scope.downlevel = 0x80000007;
//   scope.dc_name = u"DC1";
//   PickerInit init{u"DC1", {scope}, picker_options::kMultiSelect, {}};
//   std::vector<PickedObject> picked;
//   if (PickObjects(owner, init, &picked) == S_OK)
//     for (const PickedObject& o : picked) DelegateFileByName(..., o.name);   // "CORP\jsmith"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/core/value.h"
#include "platform/base/status.h"
#include "platform/security/sid.h"
#include "platform/ui/types.h"

namespace plat::ui::dialogs {

// Kinds of scope (where objects come from). The picker searches the domain of the first scope
// that covers a joined domain; the other kinds are accepted and not searched.
namespace picker_scope {
inline constexpr std::uint32_t kTargetComputer = 0x1;
inline constexpr std::uint32_t kUplevelJoinedDomain = 0x2;
inline constexpr std::uint32_t kDownlevelJoinedDomain = 0x4;
inline constexpr std::uint32_t kEnterpriseDomain = 0x8;
inline constexpr std::uint32_t kGlobalCatalog = 0x10;
inline constexpr std::uint32_t kExternalUplevelDomain = 0x20;
inline constexpr std::uint32_t kExternalDownlevelDomain = 0x40;
inline constexpr std::uint32_t kWorkgroup = 0x80;
inline constexpr std::uint32_t kUserEnteredUplevelScope = 0x100;
inline constexpr std::uint32_t kUserEnteredDownlevelScope = 0x200;
}  // namespace picker_scope

// What a directory (up-level) scope offers.
namespace picker_filter {
inline constexpr std::uint32_t kIncludeAdvancedView = 0x1;  // objects shown in advanced view only
inline constexpr std::uint32_t kUsers = 0x2;
inline constexpr std::uint32_t kBuiltinGroups = 0x4;
inline constexpr std::uint32_t kWellKnownPrincipals = 0x8;
inline constexpr std::uint32_t kUniversalGroupsDl = 0x10;  // distribution groups
inline constexpr std::uint32_t kUniversalGroupsSe = 0x20;  // security groups
inline constexpr std::uint32_t kGlobalGroupsDl = 0x40;
inline constexpr std::uint32_t kGlobalGroupsSe = 0x80;
inline constexpr std::uint32_t kDomainLocalGroupsDl = 0x100;
inline constexpr std::uint32_t kDomainLocalGroupsSe = 0x200;
inline constexpr std::uint32_t kContacts = 0x400;
inline constexpr std::uint32_t kComputers = 0x800;
inline constexpr std::uint32_t kAnyGroup = kBuiltinGroups | kUniversalGroupsDl |
                                           kUniversalGroupsSe | kGlobalGroupsDl | kGlobalGroupsSe |
                                           kDomainLocalGroupsDl | kDomainLocalGroupsSe;
}  // namespace picker_filter

// What a down-level scope offers (each value carries the high bit).
namespace picker_downlevel {
inline constexpr std::uint32_t kUsers = 0x80000001;
inline constexpr std::uint32_t kLocalGroups = 0x80000002;
inline constexpr std::uint32_t kGlobalGroups = 0x80000004;
inline constexpr std::uint32_t kComputers = 0x80000008;
inline constexpr std::uint32_t kWorld = 0x80000010;
inline constexpr std::uint32_t kAuthenticatedUser = 0x80000020;
inline constexpr std::uint32_t kAnonymous = 0x80000040;
inline constexpr std::uint32_t kBatch = 0x80000080;
inline constexpr std::uint32_t kCreatorOwner = 0x80000100;
inline constexpr std::uint32_t kCreatorGroup = 0x80000200;
inline constexpr std::uint32_t kDialup = 0x80000400;
inline constexpr std::uint32_t kInteractive = 0x80000800;
inline constexpr std::uint32_t kNetwork = 0x80001000;
inline constexpr std::uint32_t kService = 0x80002000;
inline constexpr std::uint32_t kSystem = 0x80004000;
inline constexpr std::uint32_t kExcludeBuiltinGroups = 0x80008000;
inline constexpr std::uint32_t kTerminalServer = 0x80010000;
inline constexpr std::uint32_t kAllWellKnownSids = 0x80020000;
inline constexpr std::uint32_t kLocalService = 0x80040000;
inline constexpr std::uint32_t kNetworkService = 0x80080000;
inline constexpr std::uint32_t kRemoteLogon = 0x80100000;
}  // namespace picker_downlevel

namespace picker_options {
inline constexpr std::uint32_t kMultiSelect = 0x1;
inline constexpr std::uint32_t kSkipTargetComputerDcCheck = 0x2;
}  // namespace picker_options

struct PickerUplevelFilter {
  std::uint32_t both_modes = 0;
  std::uint32_t mixed_mode_only = 0;   // added when the domain still runs in mixed mode
  std::uint32_t native_mode_only = 0;  // added otherwise
};

struct PickerScope {
  std::uint32_t types = 0;  // picker_scope bits
  std::uint32_t flags = 0;  // the scope's own options; none changes what is listed here
  PickerUplevelFilter uplevel;
  std::uint32_t downlevel = 0;  // picker_downlevel values; used when the scope is down-level only
  std::u16string dc_name;       // the controller to ask; empty: the target computer
};

struct PickerInit {
  std::u16string
      target_computer;  // a controller name ("DC1", "\\DC1"); empty: this computer's domain
  std::vector<PickerScope> scopes;
  std::uint32_t options = 0;  // picker_options bits
  std::vector<std::u16string> attributes_to_fetch;
};

struct PickedObject {
  // The name an account lookup on the controller resolves: "CORP\jsmith" (the account name,
  // not the display name), "BUILTIN\Administrators", "NT AUTHORITY\Authenticated Users",
  // "Everyone"; a contact, which is no account, has its display name.
  std::u16string name;
  std::u16string display_name;  // as listed: "John Smith"
  // "LDAP://DC1/CN=John Smith,CN=Users,DC=corp,DC=example"; empty for well-known principals,
  // which have no object in the domain.
  std::u16string ads_path;
  std::u16string class_name;  // "user", "group", "computer", "contact", "foreignSecurityPrincipal"
  std::u16string upn;         // userPrincipalName, when the object has one
  std::optional<sec::Sid> sid;
  std::uint32_t scope_type = 0;  // the picker_scope kind the object was found in
  // One entry per attribute of PickerInit::attributes_to_fetch, in that order; empty when the
  // object has no such attribute.
  std::vector<std::vector<ads::Value>> fetched;
};

// Runs the picker. S_OK with at least one object chosen; S_FALSE when the user cancelled (the
// selection is then empty). E_POINTER without `selection`; E_INVALIDARG when no scope covers a
// joined domain or the filters offer nothing; the directory's error when the domain cannot be
// reached (the user is told); E_FAIL when the dialog could not be shown.
HRESULT PickObjects(Hwnd owner, const PickerInit& init, std::vector<PickedObject>* selection);

// The picker's template and control ids, for the display and for tests.
namespace object_picker_dialog {
inline constexpr std::uint32_t kTemplateId = 5202;
inline constexpr std::uint32_t kUsers = 5231;  // check boxes of the kinds offered
inline constexpr std::uint32_t kGroups = 5232;
inline constexpr std::uint32_t kComputers = 5233;
inline constexpr std::uint32_t kContacts = 5234;
inline constexpr std::uint32_t kWellKnown = 5235;
inline constexpr std::uint32_t kLocation = 5236;  // the domain searched (read-only)
inline constexpr std::uint32_t kNamePrefix = 5237;
inline constexpr std::uint32_t kFindNow = 5238;
inline constexpr std::uint32_t kResults = 5239;  // Name, Type, In Folder
inline constexpr std::uint32_t kStatus = 5240;
}  // namespace object_picker_dialog

}  // namespace plat::ui::dialogs
