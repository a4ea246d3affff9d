#pragma once
// Security filtering of a GPO: it applies to one account (usually a group) instead of every
// authenticated user. Authenticated Users keep reading the GPO but lose "Apply Group Policy";
// the account gets the filter's ACEs on the GPO object as the console writes them
// (security/filter_rules.h).
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace nimba::demo {

// Both are directory paths ("LDAP://DC1/CN=..."); the account must have an objectSid.
HRESULT FilterGpoToAccount(std::u16string_view gpo_path, std::u16string_view account_path,
                           std::string* error);

}  // namespace nimba::demo
