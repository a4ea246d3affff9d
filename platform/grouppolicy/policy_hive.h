#pragma once
// A section's registry policy held as a private registry hive: loaded from its registry.pol
// and written back to it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/grouppolicy/policy_file.h"
#include "platform/registry/registry.h"

namespace plat::gp {

// Puts the records into the hive below `root`: each key is created, each value set with the
// type and bytes of its record (string data as UTF-16). A record without a value name, type or
// data creates only its key. A key the registry cannot hold (deeper than reg::kMaxKeyDepth, or
// with an empty part) fails with HresultFromWin32(ERROR_BAD_PATHNAME); `why` names it.
HRESULT StoreRecords(reg::HKEY root, const std::vector<PolicyRecord>& records,
                     std::string* why = nullptr);

// The hive below `root` as records: each key's values in the key's order, then its sub-keys in
// the order of their names (without regard to case); a key that holds neither values nor sub-keys gives a record of its own, so that no key
// is lost. Delete markers ("**del.x", "**delvals.") are values like any other.
HRESULT CollectRecords(reg::HKEY root, std::vector<PolicyRecord>* records);

// A new private hive holding the policy file at a platform path. A missing file gives an empty
// hive; a damaged one HresultFromWin32(ERROR_INVALID_DATA) with `why` naming the file.
HRESULT LoadPolicyHive(std::string_view file, reg::HKEY* root, std::string* why = nullptr);

// Writes the hive below `root` to the policy file at a platform path, replacing it whole (an
// empty hive writes the header alone). The folder must exist.
HRESULT SavePolicyHive(reg::HKEY root, std::string_view file);

}  // namespace plat::gp
