/*
 * Maps LDAP result codes onto HRESULTs in the Win32 numbering and keeps each thread's text of its
 * last LDAP failure. StatusFromLdap is one switch. Most cases pick a Win32 error number, which is
 * wrapped by HresultFromWin32 at the end. Success, a filter error and a lack of memory return
 * their status directly. The message is a thread_local string, so SetLastErrorMessage on one
 * thread never changes what LastErrorMessage gives on another.
 */
#include "platform/ads/ldap/ldap_status.h"

#include <ldap.h>

#include "platform/ads/core/ads_status.h"

namespace plat::ads::ldap {
namespace {

// Error numbers in the Win32 numbering, used under these names by the cases of the switch below
// that map to them.
constexpr std::uint32_t kErrorCancelled = 1223;
constexpr std::uint32_t kErrorDsAdminLimitExceeded = 8228;
constexpr std::uint32_t kErrorDsUnavailableCritExtension = 8236;
constexpr std::uint32_t kErrorDsAliasProblem = 8241;
constexpr std::uint32_t kErrorDsCantOnRdn = 8214;
constexpr std::uint32_t kErrorDsCantModObjClass = 8215;
constexpr std::uint32_t kErrorDsLoopDetect = 8246;
constexpr std::uint32_t kErrorDsAffectsMultipleDsas = 8249;
constexpr std::uint32_t kErrorDsGenericError = 8341;

// Each thread has its own copy, created empty the first time that thread uses it.
thread_local std::string last_message;

}  // namespace

HRESULT StatusFromLdap(int code) {
  // Only the cases that return directly leave this unset; every other case, default included,
  // assigns it before the wrap at the end.
  std::uint32_t error;
  switch (code) {
    // The one code that yields S_OK.
    case LDAP_SUCCESS: return S_OK;
    case LDAP_OPERATIONS_ERROR: error = ERROR_DS_OPERATIONS_ERROR; break;
    case LDAP_PROTOCOL_ERROR: error = ERROR_DS_PROTOCOL_ERROR; break;
    case LDAP_TIMELIMIT_EXCEEDED: error = ERROR_DS_TIMELIMIT_EXCEEDED; break;
    case LDAP_SIZELIMIT_EXCEEDED: error = ERROR_DS_SIZELIMIT_EXCEEDED; break;
    case LDAP_AUTH_METHOD_NOT_SUPPORTED: error = ERROR_DS_AUTH_METHOD_NOT_SUPPORTED; break;
    case LDAP_STRONG_AUTH_REQUIRED: error = ERROR_DS_STRONG_AUTH_REQUIRED; break;
    case LDAP_REFERRAL: error = ERROR_DS_REFERRAL; break;
    case LDAP_ADMINLIMIT_EXCEEDED: error = kErrorDsAdminLimitExceeded; break;
    case LDAP_UNAVAILABLE_CRITICAL_EXTENSION: error = kErrorDsUnavailableCritExtension; break;
    case LDAP_CONFIDENTIALITY_REQUIRED: error = ERROR_DS_CONFIDENTIALITY_REQUIRED; break;
    case LDAP_NO_SUCH_ATTRIBUTE: error = ERROR_DS_NO_ATTRIBUTE_OR_VALUE; break;
    case LDAP_UNDEFINED_TYPE: error = ERROR_DS_ATTRIBUTE_TYPE_UNDEFINED; break;
    case LDAP_INAPPROPRIATE_MATCHING: error = ERROR_DS_INAPPROPRIATE_MATCHING; break;
    case LDAP_CONSTRAINT_VIOLATION: error = ERROR_DS_CONSTRAINT_VIOLATION; break;
    case LDAP_TYPE_OR_VALUE_EXISTS: error = ERROR_DS_ATTRIBUTE_OR_VALUE_EXISTS; break;
    case LDAP_INVALID_SYNTAX: error = ERROR_DS_INVALID_ATTRIBUTE_SYNTAX; break;
    case LDAP_NO_SUCH_OBJECT: error = ERROR_DS_NO_SUCH_OBJECT; break;
    case LDAP_ALIAS_PROBLEM: error = kErrorDsAliasProblem; break;
    case LDAP_INVALID_DN_SYNTAX: error = ERROR_DS_INVALID_DN_SYNTAX; break;
    case LDAP_IS_LEAF: error = ERROR_DS_IS_LEAF; break;
    case LDAP_INAPPROPRIATE_AUTH: error = ERROR_DS_INAPPROPRIATE_AUTH; break;
    // Wrong credentials become the general logon failure rather than a directory error, and
    // missing rights become plain access denied.
    case LDAP_INVALID_CREDENTIALS: error = ERROR_LOGON_FAILURE; break;
    case LDAP_INSUFFICIENT_ACCESS: error = ERROR_ACCESS_DENIED; break;
    case LDAP_BUSY: error = ERROR_DS_BUSY; break;
    case LDAP_UNAVAILABLE: error = ERROR_DS_UNAVAILABLE; break;
    case LDAP_UNWILLING_TO_PERFORM: error = ERROR_DS_UNWILLING_TO_PERFORM; break;
    case LDAP_LOOP_DETECT: error = kErrorDsLoopDetect; break;
    case LDAP_NAMING_VIOLATION: error = ERROR_DS_NAMING_VIOLATION; break;
    case LDAP_OBJECT_CLASS_VIOLATION: error = ERROR_DS_OBJ_CLASS_VIOLATION; break;
    case LDAP_NOT_ALLOWED_ON_NONLEAF: error = ERROR_DS_CANT_ON_NON_LEAF; break;
    case LDAP_NOT_ALLOWED_ON_RDN: error = kErrorDsCantOnRdn; break;
    case LDAP_ALREADY_EXISTS: error = kErrorObjectAlreadyExists; break;
    case LDAP_NO_OBJECT_CLASS_MODS: error = kErrorDsCantModObjClass; break;
    case LDAP_AFFECTS_MULTIPLE_DSAS: error = kErrorDsAffectsMultipleDsas; break;
    case LDAP_SERVER_DOWN: error = ERROR_DS_SERVER_DOWN; break;
    case LDAP_LOCAL_ERROR: error = ERROR_DS_LOCAL_ERROR; break;
    case LDAP_ENCODING_ERROR: error = ERROR_DS_ENCODING_ERROR; break;
    case LDAP_DECODING_ERROR: error = ERROR_DS_DECODING_ERROR; break;
    // A client-side timeout maps to the general ERROR_TIMEOUT, not to a directory error like the
    // server's time limit above.
    case LDAP_TIMEOUT: error = ERROR_TIMEOUT; break;
    case LDAP_AUTH_UNKNOWN: error = ERROR_DS_AUTH_UNKNOWN; break;
    // Returned as the directory status itself, without passing through HresultFromWin32.
    case LDAP_FILTER_ERROR: return E_ADS_INVALID_FILTER;
    case LDAP_USER_CANCELLED: error = kErrorCancelled; break;
    case LDAP_PARAM_ERROR: error = ERROR_DS_PARAM_ERROR; break;
    case LDAP_NO_MEMORY: return E_OUTOFMEMORY;
    // A failed connect gives the same ERROR_DS_SERVER_DOWN as a lost server, so the status alone
    // does not tell the two apart.
    case LDAP_CONNECT_ERROR: error = ERROR_DS_SERVER_DOWN; break;
    case LDAP_NOT_SUPPORTED: error = ERROR_DS_NOT_SUPPORTED; break;
    case LDAP_CONTROL_NOT_FOUND: error = ERROR_DS_CONTROL_NOT_FOUND; break;
    case LDAP_NO_RESULTS_RETURNED: error = ERROR_DS_NO_RESULTS_RETURNED; break;
    case LDAP_CLIENT_LOOP: error = ERROR_DS_CLIENT_LOOP; break;
    case LDAP_REFERRAL_LIMIT_EXCEEDED: error = ERROR_DS_REFERRAL_LIMIT_EXCEEDED; break;
    // Any code not listed above, whether from the protocol or from the library, falls to the
    // generic directory error.
    default: error = kErrorDsGenericError; break;
  }
  // Example: LDAP_NO_SUCH_OBJECT picks ERROR_DS_NO_SUCH_OBJECT, and the caller gets
  // HresultFromWin32 of that number.
  return HresultFromWin32(error);
}

// Returns a copy, so text already handed out stays as it was when the thread later sets a new
// message.
std::string LastErrorMessage() { return last_message; }

// The previous message is replaced, not added to; taking the string by value lets a caller move
// its text in without a copy.
void SetLastErrorMessage(std::string message) { last_message = std::move(message); }

}  // namespace plat::ads::ldap
