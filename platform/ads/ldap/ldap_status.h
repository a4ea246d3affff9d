#pragma once
// LDAP result codes as the platform's status codes, and the text of the last failure.
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace plat::ads::ldap {

// A result code of the protocol (0..80) or of libldap itself (negative) as a status code:
// the directory errors of the Win32 numbering (noSuchObject -> ERROR_DS_NO_SUCH_OBJECT,
// invalidCredentials -> ERROR_LOGON_FAILURE, a lost server -> ERROR_DS_SERVER_DOWN, a server
// that does not answer in time -> ERROR_TIMEOUT, ...).
HRESULT StatusFromLdap(int code);

// The calling thread's last failure of the LDAP backend in words (which server, what failed,
// the server's own diagnostic), for messages and logs. Never holds a password.
std::string LastErrorMessage();
void SetLastErrorMessage(std::string message);

}  // namespace plat::ads::ldap
