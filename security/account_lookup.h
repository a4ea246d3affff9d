#pragma once
// Accounts resolved on the connected domain controller, as filtering and delegation name them.
#include <string>
#include <string_view>

#include "platform/base/status_or.h"
#include "platform/security/account.h"

// An account by name: "DOMAIN\name", "name", "name@dns.domain", a well-known name ("Authenticated
// Users"), or a SID's S-form (taken as it is; its name and kind looked up when the controller
// knows it). The failure names the account and the controller.
plat::Expected<plat::sec::Account> ResolveAccount(std::string_view controller, std::string_view name);

// The account a SID is; the failure names the SID and the controller.
plat::Expected<plat::sec::Account> LookupAccountSid(std::string_view controller, const plat::sec::Sid& sid);
