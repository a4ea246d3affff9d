#pragma once
// Applying a GPO's dump (dump_format.h) to a GPO of a domain, for a restore and for an import.
//
// Each header's path is moved onto the target GPO's domain: the target's "LDAP://server/"
// prefix, then the record's path from its first "CN=" up to its first "DC=", then the target's
// "DC=" components. Import then puts the target's GUID in place of the source GPO's. The dump
// is a file of the store, which anyone with write access to the store may edit: every object
// a dump would open must lie below the target GPO (restore: or be the GPO itself), or the whole
// dump is refused before anything is written, so a dump can never create or change objects
// elsewhere in the domain.
//
// Attributes on the list in force are never applied (they name the object, say where its folder
// is, or belong to the directory itself); names compare without regard to case. Restore
// applies nTSecurityDescriptor only when the caller permits security. Each applied attribute
// replaces all values of the attribute; an object's attributes are written when the next header
// or the end of the dump closes it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/property_entry.h"
#include "platform/base/status_or.h"

namespace backup {

inline constexpr std::string_view kRestoreSkipList =
    "#cn#distinguishedName#name#objectGUID#objectCategory#objectClass#uSNCreated#uSNChanged#whenCreated#"
    "whenChanged#instanceType#dSCorePropagationData#gPCFileSysPath#";
inline constexpr std::string_view kImportSkipList =
    "#cn#distinguishedName#name#objectGUID#objectCategory#objectClass#uSNCreated#uSNChanged#whenCreated#"
    "whenChanged#nTSecurityDescriptor#instanceType#dSCorePropagationData#gPCFileSysPath#";

// One object the dump opens in the target, with the attributes to write to it.
struct DumpObject {
  std::string path;        // in the target domain, through the target's server
  std::string class_name;  // as dumped: the class it is created with when missing
  std::vector<plat::ads::PropertyEntry> attributes;
};

// The objects a restore of the dump onto `target_gpo_path` opens. Refused when a header maps
// outside the target GPO's subtree.
plat::Expected<std::vector<DumpObject>> PlanRestore(std::string_view dump, std::string_view target_gpo_path,
                                                    bool security_permitted);
// The objects an import into `target_gpo_path` creates: from the first header naming a
// CN=Machine on (the source GPO's own record is never imported). Refused when a header maps
// outside the subtree below the target GPO.
plat::Expected<std::vector<DumpObject>> PlanImport(std::string_view dump, std::string_view target_gpo_path);

// Restore: binds each object, creating it with its class when missing; import: creates each
// object and leaves out those that cannot be created (they exist already). An object that
// can be neither bound nor created gets nothing. The first object whose attributes could not
// be written makes the failure, after the others were written.
plat::Status ApplyDumpObjects(const std::vector<DumpObject>& objects, std::string_view target_gpo_path,
                              bool bind_existing);

}  // namespace backup
