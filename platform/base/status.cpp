/*
 * Turns status codes and Win32 error numbers into text for users and logs, and keeps a last-error
 * value for each thread. Two lookup tables are built on first use: one keyed by Win32 number, one
 * keyed by the whole 32-bit status code. StatusMessage tries the status table first. For a
 * facility-7 code it then unwraps the Win32 number and tries the Win32 table, and otherwise falls
 * back to the hex form from FormatStatus. Win32FromErrno maps C errno values onto the same Win32
 * numbers, so a POSIX failure can be stored with SetLastError or wrapped with HresultFromWin32 and
 * still be read back as text by these lookups.
 */
#include "platform/base/status.h"

#include <cerrno>
#include <cstdio>
#include <unordered_map>

namespace plat {
namespace {

// The table is a function-local static, so it is built once, on the first call, and the language
// makes that first build thread-safe. Callers get a reference, so a lookup never copies the map. A
// Win32 constant added to status.h gets no text until a row is added here; until then Win32Message
// gives "Unknown error N.".
const std::unordered_map<std::uint32_t, const char*>& Win32Texts() {
  // Each value points at a string literal with static storage, so the text a lookup returns stays
  // valid for the whole run.
  static const std::unordered_map<std::uint32_t, const char*> texts = {
      {ERROR_SUCCESS, "The operation completed successfully."},
      {ERROR_INVALID_FUNCTION, "Incorrect function."},
      {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
      {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
      {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
      {ERROR_ACCESS_DENIED, "Access is denied."},
      {ERROR_INVALID_HANDLE, "The handle is invalid."},
      {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
      {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
      {ERROR_INVALID_DATA, "The data is invalid."},
      {ERROR_OUTOFMEMORY, "Not enough storage is available to complete this operation."},
      {ERROR_INVALID_DRIVE, "The system cannot find the drive specified."},
      {ERROR_NO_MORE_FILES, "There are no more files."},
      {ERROR_WRITE_PROTECT, "The media is write protected."},
      {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
      {ERROR_READ_FAULT, "The system cannot read from the specified device."},
      {ERROR_SHARING_VIOLATION,
       "The process cannot access the file because it is being used by another process."},
      {ERROR_HANDLE_EOF, "Reached the end of the file."},
      {ERROR_HANDLE_DISK_FULL, "The disk is full."},
      {ERROR_NOT_SUPPORTED, "The request is not supported."},
      {ERROR_BAD_NETPATH, "The network path was not found."},
      {ERROR_NETWORK_ACCESS_DENIED, "Network access is denied."},
      {ERROR_BAD_NET_NAME, "The network name cannot be found."},
      {ERROR_FILE_EXISTS, "The file exists."},
      {ERROR_CANNOT_MAKE, "The directory or file cannot be created."},
      {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
      {ERROR_BROKEN_PIPE, "The pipe has been ended."},
      {ERROR_OPEN_FAILED, "The system cannot open the device or file specified."},
      {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
      {ERROR_DISK_FULL, "There is not enough space on the disk."},
      {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
      {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
      {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
      {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
      {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
      {ERROR_BAD_PATHNAME, "The specified path is invalid."},
      {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
      {ERROR_BAD_EXE_FORMAT, "The file is not a valid module."},
      {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
      {ERROR_MORE_DATA, "More data is available."},
      {ERROR_NO_MORE_ITEMS, "No more data is available."},
      {ERROR_DIRECTORY, "The directory name is invalid."},
      {ERROR_INVALID_FLAGS, "Invalid flags."},
      {ERROR_BADDB, "The configuration registry database is corrupt."},
      {ERROR_BADKEY, "The configuration registry key is invalid."},
      {ERROR_CANTOPEN, "The configuration registry key could not be opened."},
      {ERROR_CANTREAD, "The configuration registry key could not be read."},
      {ERROR_CANTWRITE, "The configuration registry key could not be written."},
      {ERROR_REGISTRY_CORRUPT, "The registry is corrupted."},
      {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
      {ERROR_CHILD_MUST_BE_VOLATILE,
       "Cannot create a stable subkey under a volatile parent key."},
      {ERROR_SERVICE_NOT_ACTIVE, "The service has not been started."},
      {ERROR_NOT_FOUND, "Element not found."},
      {ERROR_CANCELLED, "The operation was canceled by the user."},
      {ERROR_CONNECTION_REFUSED, "The remote computer refused the network connection."},
      {ERROR_NOT_ALL_ASSIGNED, "Not all privileges or groups referenced are assigned to the caller."},
      {ERROR_NO_LOGON_SERVERS, "There are currently no logon servers available to service the logon request."},
      {ERROR_NO_SUCH_USER, "The specified account does not exist."},
      {ERROR_NO_SUCH_GROUP, "The specified group does not exist."},
      {ERROR_LOGON_FAILURE, "Logon failure: unknown user name or bad password."},
      {ERROR_NONE_MAPPED, "No mapping between account names and security IDs was done."},
      {ERROR_INVALID_ACL, "The access control list (ACL) structure is invalid."},
      {ERROR_INVALID_SID, "The security ID structure is invalid."},
      {ERROR_INVALID_SECURITY_DESCR, "The security descriptor structure is invalid."},
      {ERROR_NO_SUCH_DOMAIN, "The specified domain either does not exist or could not be contacted."},
      {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
      {ERROR_INVALID_DATATYPE, "The datatype is invalid."},
      {ERROR_DS_NO_ATTRIBUTE_OR_VALUE, "The specified directory service attribute or value does not exist."},
      {ERROR_DS_INVALID_ATTRIBUTE_SYNTAX, "The attribute syntax specified to the directory service is invalid."},
      {ERROR_DS_ATTRIBUTE_TYPE_UNDEFINED, "The attribute type specified to the directory service is not defined."},
      {ERROR_DS_ATTRIBUTE_OR_VALUE_EXISTS, "The specified directory service attribute or value already exists."},
      {ERROR_DS_BUSY, "The directory service is busy."},
      {ERROR_DS_UNAVAILABLE, "The directory service is unavailable."},
      {ERROR_DS_OBJ_CLASS_VIOLATION, "The requested operation did not satisfy one or more constraints associated with the class of the object."},
      {ERROR_DS_CANT_ON_NON_LEAF, "The directory service can perform the requested operation only on a leaf object."},
      {ERROR_DS_OPERATIONS_ERROR, "An operations error occurred."},
      {ERROR_DS_PROTOCOL_ERROR, "A protocol error occurred."},
      {ERROR_DS_TIMELIMIT_EXCEEDED, "The time limit for this request was exceeded."},
      {ERROR_DS_SIZELIMIT_EXCEEDED, "The size limit for this request was exceeded."},
      {ERROR_DS_AUTH_METHOD_NOT_SUPPORTED, "The authentication method is not supported."},
      {ERROR_DS_STRONG_AUTH_REQUIRED, "The server requires a secure connection."},
      {ERROR_DS_INAPPROPRIATE_AUTH, "Inappropriate authentication."},
      {ERROR_DS_AUTH_UNKNOWN, "The authentication mechanism is unknown."},
      {ERROR_DS_REFERRAL, "A referral was returned from the server."},
      {ERROR_DS_CONFIDENTIALITY_REQUIRED, "The server requires a secure connection."},
      {ERROR_DS_INAPPROPRIATE_MATCHING, "Inappropriate matching."},
      {ERROR_DS_CONSTRAINT_VIOLATION, "A constraint violation occurred."},
      {ERROR_DS_NO_SUCH_OBJECT, "There is no such object on the server."},
      {ERROR_DS_INVALID_DN_SYNTAX, "An invalid dn syntax has been specified."},
      {ERROR_DS_IS_LEAF, "The object is a leaf object."},
      {ERROR_DS_UNWILLING_TO_PERFORM, "The server is unwilling to process the request."},
      {ERROR_DS_NAMING_VIOLATION, "A naming violation occurred."},
      {ERROR_DS_SERVER_DOWN, "The server is not operational."},
      {ERROR_DS_LOCAL_ERROR, "A local error has occurred."},
      {ERROR_DS_ENCODING_ERROR, "An encoding error has occurred."},
      {ERROR_DS_DECODING_ERROR, "A decoding error has occurred."},
      {ERROR_DS_FILTER_UNKNOWN, "The search filter cannot be recognized."},
      {ERROR_DS_PARAM_ERROR, "One or more parameters are illegal."},
      {ERROR_DS_NOT_SUPPORTED, "The specified method is not supported."},
      {ERROR_DS_NO_RESULTS_RETURNED, "No results were returned."},
      {ERROR_DS_CONTROL_NOT_FOUND, "The specified control is not supported by the server."},
      {ERROR_DS_CLIENT_LOOP, "A referral loop was detected by the client."},
      {ERROR_DS_REFERRAL_LIMIT_EXCEEDED, "The preset referral limit was exceeded."},
      {ERROR_DS_OBJ_STRING_NAME_EXISTS, "The object already exists."},
  };
  // The same map is returned on every call after the first build.
  return texts;
}

// Keys are the full code read as unsigned, written as literals that match the constants in
// status.h (0x80004005u is E_FAIL). Codes whose high half is 0x8007, such as E_ACCESSDENIED, have
// no rows here: StatusMessage finds their text through the Win32 table instead.
const std::unordered_map<std::uint32_t, const char*>& StatusTexts() {
  // Success codes with the top bit clear (0, 1 and the directory-client 0x0000501x codes) share
  // this table with the failures.
  static const std::unordered_map<std::uint32_t, const char*> texts = {
      {0x00000000u, "The operation completed successfully."},
      {0x00000001u, "The operation completed with a negative answer."},
      {0x80004001u, "Not implemented"},
      {0x80004002u, "No such interface supported"},
      {0x80004003u, "Invalid pointer"},
      {0x80004004u, "Operation aborted"},
      {0x80004005u, "Unspecified error"},
      {0x8000FFFFu, "Catastrophic failure"},
      {0x8000000Au, "The data necessary to complete this operation is not yet available."},
      {0x80040110u, "Class does not support aggregation (or class object is remote)"},
      {0x80040111u, "ClassFactory cannot supply requested class"},
      {0x80040150u, "Could not read key from registry"},
      {0x80040154u, "Class not registered"},
      {0x800401F8u, "DLL for class not found"},
      {0x800401F9u, "Error in the DLL"},
      {0x80040200u, "Error in registering the type library"},
      {0x80040201u, "Error in registering the class"},
      {0x80040064u, "Invalid FORMATETC structure"},
      {0x80040069u, "Invalid tymed"},
      {0x8004006Au, "Invalid clipboard format"},
      {0x80020003u, "Member not found."},
      {0x80020009u, "Exception occurred."},
      {0x8002801Du, "Library not registered."},
      {0x80029C4Au, "Error loading type library/DLL."},
      {0x80030001u, "Unable to perform requested operation."},
      {0x80030002u, "The file could not be found."},
      {0x80030005u, "Access Denied."},
      {0x8003001Du, "A disk error occurred during a write operation."},
      {0x8003001Eu, "A disk error occurred during a read operation."},
      {0x80030070u, "There is insufficient disk space to complete operation."},
      {0x80005000u, "An invalid directory pathname was passed"},
      {0x80005001u, "An unknown directory domain object was requested"},
      {0x80005002u, "An unknown directory user object was requested"},
      {0x80005003u, "An unknown directory computer object was requested"},
      {0x80005004u, "An unknown directory object was requested"},
      {0x80005005u, "The specified directory property was not set"},
      {0x80005006u, "The specified directory property is not supported"},
      {0x80005007u, "The specified directory property is invalid"},
      {0x80005008u, "One or more input parameters are invalid"},
      {0x80005009u, "The specified directory object is not bound to a remote resource"},
      {0x8000500Au, "The specified directory object has not been modified"},
      {0x8000500Bu, "The specified directory object has been modified"},
      {0x8000500Cu, "The directory datatype cannot be converted to/from a native DS datatype"},
      {0x8000500Du, "The directory property cannot be found in the cache."},
      {0x8000500Eu, "The directory object exists"},
      {0x8000500Fu, "The attempted action violates the directory service schema rules"},
      {0x80005010u, "The specified column in the directory was not set"},
      {0x00005011u, "One or more errors occurred"},
      {0x00005012u, "The search operation has reached the last row"},
      {0x00005013u, "The search operation has reached the last column for the current row"},
      {0x80005014u, "The specified search filter is invalid"},
  };
  return texts;
}

// thread_local gives each thread its own copy, starting at 0, so SetLastError on one thread never
// changes what GetLastError reads on another. The anonymous namespace leaves these two functions
// as the only way to reach it.
thread_local std::uint32_t last_error = 0;

}  // namespace

// Casting to unsigned prints a negative code as its eight hex digits rather than with a minus
// sign. %X gives upper case, so E_INVALIDARG reads "0x80070057".
std::string FormatStatus(HRESULT hr) {
  // "0x", eight digits and the terminating NUL take 11 bytes, so 16 is enough for any 32-bit code.
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<std::uint32_t>(hr));
  return buf;
}

// A number with no row is written in decimal with a closing period: 9999 gives "Unknown error
// 9999.".
std::string Win32Message(std::uint32_t error) {
  const auto& texts = Win32Texts();
  if (auto it = texts.find(error); it != texts.end()) return it->second;
  return "Unknown error " + std::to_string(error) + ".";
}

// Lookup order, traced with E_ACCESSDENIED (0x80070005). It is not in StatusTexts. Its high half
// is 0x8007, and its low half 5 is ERROR_ACCESS_DENIED, so the result is "Access is denied.". A
// code such as 0x80001234 matches neither step and gives "Unknown error 0x80001234", with no
// closing period, unlike Win32Message.
std::string StatusMessage(HRESULT hr) {
  const auto& texts = StatusTexts();
  if (auto it = texts.find(static_cast<std::uint32_t>(hr)); it != texts.end()) return it->second;
  // This guard repeats the test inside Win32FromHresult for a reason. For any other code that
  // function returns 0, which is ERROR_SUCCESS in the Win32 table. Without the guard, every
  // unknown code would read "The operation completed successfully.".
  if ((static_cast<std::uint32_t>(hr) & 0xFFFF0000u) == 0x80070000u) {
    const auto& win32 = Win32Texts();
    if (auto it = win32.find(Win32FromHresult(hr)); it != win32.end()) return it->second;
  }
  // Only reached when neither table has text, so the raw code is the only thing left to show.
  return "Unknown error " + FormatStatus(hr);
}

// Returns whatever this thread last stored, or 0 if it never stored anything. Nothing here clears
// the value between calls.
std::uint32_t GetLastError() { return last_error; }
void SetLastError(std::uint32_t error) { last_error = error; }

// The switch is a many-to-one mapping onto the Win32 numbers. Only errno 0 maps to ERROR_SUCCESS,
// because every other listed errno gets a nonzero number and any unlisted one falls to the
// default.
std::uint32_t Win32FromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    // A permission refusal, a forbidden operation and a read-only file system all reach the caller
    // as the same access-denied number.
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    // Running out of space and exceeding a quota both read as a full disk.
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    // Opening a directory as a file is reported like a permission refusal, not as a bad path.
    case EISDIR: return ERROR_ACCESS_DENIED;
    // Both the per-process and the system-wide open-file limits map to the one Win32 number.
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    // EIO becomes the write-fault number whether the failed operation was a read or a write.
    case EIO: return ERROR_WRITE_FAULT;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ECONNREFUSED: return ERROR_CONNECTION_REFUSED;
    // Any errno not listed becomes ERROR_INVALID_FUNCTION (1), so a nonzero errno never reads as
    // success.
    default: return ERROR_INVALID_FUNCTION;
  }
}

}  // namespace plat
