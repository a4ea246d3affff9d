/*
 * Defines the platform's status code as a signed 32-bit integer, where the sign alone separates
 * success from failure. It also defines named constants for the codes and for the Win32 error
 * numbers the platform uses. HresultFromWin32 and Win32FromHresult convert between the two: a
 * Win32 number becomes a facility-7 failure with 0x8007 in the high half and the number in the low
 * half, and the reverse only reads codes that have that high half. The text, formatting and
 * last-error functions declared at the end are defined in status.cpp, whose tables are keyed by
 * these same constants.
 */
#pragma once
// The platform's 32-bit status codes: zero and positive are success, negative is failure.
// Win32 error numbers are plain codes (0 success); HresultFromWin32 wraps them as status codes.
// A code with a reason in words, and a value-or-failure for calls that return something, are
// plat::Status and plat::Expected<T> in status_or.h: the system's own code returns those.
#include <cstdint>
#include <string>

using HRESULT = std::int32_t;

// Converting an unsigned value above 0x7FFFFFFF to int32 wraps modulo 2^32 (well defined since
// C++20, which the requires clauses elsewhere already need). So 0x80004005 becomes a negative
// number and FAILED holds for it. Being constexpr, every constant below is fixed at compile time.
constexpr HRESULT MakeStatus(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

// Only the sign is tested, so S_FALSE (1) and the S_ADS_ codes count as success. Code that must
// tell a negative answer from S_OK has to compare against S_OK itself.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
// Any code with the top bit set is a failure, whatever its other bits.
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Generic results.
constexpr HRESULT S_OK = 0;
// A success that carries a "no" answer. It has its own row in the status text table.
constexpr HRESULT S_FALSE = 1;
// Each generic code from here to E_PENDING has its own row in the status text table, keyed by this
// exact value.
constexpr HRESULT E_NOTIMPL = MakeStatus(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeStatus(0x80004002);
constexpr HRESULT E_POINTER = MakeStatus(0x80004003);
constexpr HRESULT E_ABORT = MakeStatus(0x80004004);
constexpr HRESULT E_FAIL = MakeStatus(0x80004005);
constexpr HRESULT E_UNEXPECTED = MakeStatus(0x8000FFFF);
constexpr HRESULT E_PENDING = MakeStatus(0x8000000A);
// These four are facility-7 wraps of Win32 numbers. For example, 0x80070005 equals
// HresultFromWin32(ERROR_ACCESS_DENIED), and E_INVALIDARG's low half 0x57 is 87,
// ERROR_INVALID_PARAMETER. Their text therefore comes from the Win32 table, not the status table.
constexpr HRESULT E_ACCESSDENIED = MakeStatus(0x80070005);
constexpr HRESULT E_HANDLE = MakeStatus(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = MakeStatus(0x8007000E);
constexpr HRESULT E_INVALIDARG = MakeStatus(0x80070057);

// Class objects, registration and data transfer.
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeStatus(0x80040110);
// Each value here matches a key in the status text table, so StatusMessage finds its text
// directly.
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeStatus(0x80040111);
constexpr HRESULT REGDB_E_READREGDB = MakeStatus(0x80040150);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeStatus(0x80040154);
constexpr HRESULT CO_E_DLLNOTFOUND = MakeStatus(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = MakeStatus(0x800401F9);
constexpr HRESULT SELFREG_E_TYPELIB = MakeStatus(0x80040200);
constexpr HRESULT SELFREG_E_CLASS = MakeStatus(0x80040201);
constexpr HRESULT DV_E_FORMATETC = MakeStatus(0x80040064);
constexpr HRESULT DV_E_TYMED = MakeStatus(0x80040069);
constexpr HRESULT DV_E_CLIPFORMAT = MakeStatus(0x8004006A);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeStatus(0x80020003);
constexpr HRESULT DISP_E_EXCEPTION = MakeStatus(0x80020009);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeStatus(0x8002801D);
constexpr HRESULT TYPE_E_CANTLOADLIBRARY = MakeStatus(0x80029C4A);

// Structured storage (console file streams).
constexpr HRESULT STG_E_INVALIDFUNCTION = MakeStatus(0x80030001);
// These sit in the 0x8003 range, which is neither facility 7 nor in the Win32 table. Their only
// text is their own row in the status text table.
constexpr HRESULT STG_E_FILENOTFOUND = MakeStatus(0x80030002);
constexpr HRESULT STG_E_ACCESSDENIED = MakeStatus(0x80030005);
constexpr HRESULT STG_E_WRITEFAULT = MakeStatus(0x8003001D);
constexpr HRESULT STG_E_READFAULT = MakeStatus(0x8003001E);
constexpr HRESULT STG_E_MEDIUMFULL = MakeStatus(0x80030070);

// Directory client.
constexpr HRESULT E_ADS_BAD_PATHNAME = MakeStatus(0x80005000);
constexpr HRESULT E_ADS_INVALID_DOMAIN_OBJECT = MakeStatus(0x80005001);
constexpr HRESULT E_ADS_INVALID_USER_OBJECT = MakeStatus(0x80005002);
constexpr HRESULT E_ADS_INVALID_COMPUTER_OBJECT = MakeStatus(0x80005003);
constexpr HRESULT E_ADS_UNKNOWN_OBJECT = MakeStatus(0x80005004);
constexpr HRESULT E_ADS_PROPERTY_NOT_SET = MakeStatus(0x80005005);
constexpr HRESULT E_ADS_PROPERTY_NOT_SUPPORTED = MakeStatus(0x80005006);
constexpr HRESULT E_ADS_PROPERTY_INVALID = MakeStatus(0x80005007);
constexpr HRESULT E_ADS_BAD_PARAMETER = MakeStatus(0x80005008);
constexpr HRESULT E_ADS_OBJECT_UNBOUND = MakeStatus(0x80005009);
constexpr HRESULT E_ADS_PROPERTY_NOT_MODIFIED = MakeStatus(0x8000500A);
constexpr HRESULT E_ADS_PROPERTY_MODIFIED = MakeStatus(0x8000500B);
constexpr HRESULT E_ADS_CANT_CONVERT_DATATYPE = MakeStatus(0x8000500C);
constexpr HRESULT E_ADS_PROPERTY_NOT_FOUND = MakeStatus(0x8000500D);
constexpr HRESULT E_ADS_OBJECT_EXISTS = MakeStatus(0x8000500E);
constexpr HRESULT E_ADS_SCHEMA_VIOLATION = MakeStatus(0x8000500F);
constexpr HRESULT E_ADS_COLUMN_NOT_SET = MakeStatus(0x80005010);
// The three S_ADS_ codes have the top bit clear, so SUCCEEDED treats them as success. For example,
// S_ADS_NOMORE_ROWS marks the end of rows without a failure.
constexpr HRESULT S_ADS_ERRORSOCCURRED = MakeStatus(0x00005011);
constexpr HRESULT S_ADS_NOMORE_ROWS = MakeStatus(0x00005012);
constexpr HRESULT S_ADS_NOMORE_COLUMNS = MakeStatus(0x00005013);
constexpr HRESULT E_ADS_INVALID_FILTER = MakeStatus(0x80005014);

// Win32 error numbers used by the platform layers.
constexpr std::uint32_t ERROR_SUCCESS = 0;
// These are plain numbers, not status codes: SUCCEEDED and FAILED mean nothing for them. They must
// go through HresultFromWin32 before being returned where an HRESULT is expected. Each one with
// text needs its own row in the Win32 table in status.cpp.
constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1;
constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
constexpr std::uint32_t ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr std::uint32_t ERROR_BAD_FORMAT = 11;
constexpr std::uint32_t ERROR_INVALID_DATA = 13;
constexpr std::uint32_t ERROR_OUTOFMEMORY = 14;
constexpr std::uint32_t ERROR_INVALID_DRIVE = 15;
constexpr std::uint32_t ERROR_NO_MORE_FILES = 18;
constexpr std::uint32_t ERROR_WRITE_PROTECT = 19;
constexpr std::uint32_t ERROR_WRITE_FAULT = 29;
constexpr std::uint32_t ERROR_READ_FAULT = 30;
constexpr std::uint32_t ERROR_SHARING_VIOLATION = 32;
constexpr std::uint32_t ERROR_HANDLE_EOF = 38;
constexpr std::uint32_t ERROR_HANDLE_DISK_FULL = 39;
constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
constexpr std::uint32_t ERROR_BAD_NETPATH = 53;
constexpr std::uint32_t ERROR_NETWORK_ACCESS_DENIED = 65;
constexpr std::uint32_t ERROR_BAD_NET_NAME = 67;
constexpr std::uint32_t ERROR_FILE_EXISTS = 80;
constexpr std::uint32_t ERROR_CANNOT_MAKE = 82;
constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr std::uint32_t ERROR_BROKEN_PIPE = 109;
constexpr std::uint32_t ERROR_OPEN_FAILED = 110;
constexpr std::uint32_t ERROR_BUFFER_OVERFLOW = 111;
constexpr std::uint32_t ERROR_DISK_FULL = 112;
constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
constexpr std::uint32_t ERROR_INVALID_NAME = 123;
constexpr std::uint32_t ERROR_MOD_NOT_FOUND = 126;
constexpr std::uint32_t ERROR_PROC_NOT_FOUND = 127;
constexpr std::uint32_t ERROR_DIR_NOT_EMPTY = 145;
constexpr std::uint32_t ERROR_BAD_PATHNAME = 161;
constexpr std::uint32_t ERROR_BAD_EXE_FORMAT = 193;
constexpr std::uint32_t ERROR_ALREADY_EXISTS = 183;
constexpr std::uint32_t ERROR_FILENAME_EXCED_RANGE = 206;
constexpr std::uint32_t ERROR_MORE_DATA = 234;
constexpr std::uint32_t ERROR_NO_MORE_ITEMS = 259;
constexpr std::uint32_t ERROR_DIRECTORY = 267;
constexpr std::uint32_t ERROR_INVALID_FLAGS = 1004;
constexpr std::uint32_t ERROR_BADDB = 1009;
constexpr std::uint32_t ERROR_BADKEY = 1010;
constexpr std::uint32_t ERROR_CANTOPEN = 1011;
constexpr std::uint32_t ERROR_CANTREAD = 1012;
constexpr std::uint32_t ERROR_CANTWRITE = 1013;
constexpr std::uint32_t ERROR_REGISTRY_CORRUPT = 1015;
constexpr std::uint32_t ERROR_KEY_DELETED = 1018;
constexpr std::uint32_t ERROR_CHILD_MUST_BE_VOLATILE = 1021;
constexpr std::uint32_t ERROR_SERVICE_NOT_ACTIVE = 1062;
constexpr std::uint32_t ERROR_NOT_FOUND = 1168;
constexpr std::uint32_t ERROR_CANCELLED = 1223;
constexpr std::uint32_t ERROR_CONNECTION_REFUSED = 1225;
constexpr std::uint32_t ERROR_NOT_ALL_ASSIGNED = 1300;
constexpr std::uint32_t ERROR_NONE_MAPPED = 1332;
constexpr std::uint32_t ERROR_INVALID_SID = 1337;
constexpr std::uint32_t ERROR_INVALID_SECURITY_DESCR = 1338;
constexpr std::uint32_t ERROR_INVALID_ACL = 1336;
constexpr std::uint32_t ERROR_LOGON_FAILURE = 1326;
constexpr std::uint32_t ERROR_NO_SUCH_DOMAIN = 1355;
constexpr std::uint32_t ERROR_NO_SUCH_USER = 1317;
constexpr std::uint32_t ERROR_NO_SUCH_GROUP = 1319;
constexpr std::uint32_t ERROR_INVALID_DATATYPE = 1804;
constexpr std::uint32_t ERROR_TIMEOUT = 1460;
constexpr std::uint32_t ERROR_NO_LOGON_SERVERS = 1311;
// Every directory-service number here is below 0x10000, so HresultFromWin32 keeps it whole. For
// example, ERROR_DS_BUSY (8206, 0x200E) becomes 0x8007200E, and Win32FromHresult turns that back
// into 8206.
constexpr std::uint32_t ERROR_DS_NO_ATTRIBUTE_OR_VALUE = 8202;
constexpr std::uint32_t ERROR_DS_INVALID_ATTRIBUTE_SYNTAX = 8203;
constexpr std::uint32_t ERROR_DS_ATTRIBUTE_TYPE_UNDEFINED = 8204;
constexpr std::uint32_t ERROR_DS_ATTRIBUTE_OR_VALUE_EXISTS = 8205;
constexpr std::uint32_t ERROR_DS_BUSY = 8206;
constexpr std::uint32_t ERROR_DS_UNAVAILABLE = 8207;
constexpr std::uint32_t ERROR_DS_OBJ_CLASS_VIOLATION = 8212;
constexpr std::uint32_t ERROR_DS_CANT_ON_NON_LEAF = 8213;
constexpr std::uint32_t ERROR_DS_OPERATIONS_ERROR = 8224;
constexpr std::uint32_t ERROR_DS_PROTOCOL_ERROR = 8225;
constexpr std::uint32_t ERROR_DS_TIMELIMIT_EXCEEDED = 8226;
constexpr std::uint32_t ERROR_DS_SIZELIMIT_EXCEEDED = 8227;
constexpr std::uint32_t ERROR_DS_AUTH_METHOD_NOT_SUPPORTED = 8231;
constexpr std::uint32_t ERROR_DS_STRONG_AUTH_REQUIRED = 8232;
constexpr std::uint32_t ERROR_DS_INAPPROPRIATE_AUTH = 8233;
constexpr std::uint32_t ERROR_DS_AUTH_UNKNOWN = 8234;
constexpr std::uint32_t ERROR_DS_REFERRAL = 8235;
constexpr std::uint32_t ERROR_DS_CONFIDENTIALITY_REQUIRED = 8237;
constexpr std::uint32_t ERROR_DS_INAPPROPRIATE_MATCHING = 8238;
constexpr std::uint32_t ERROR_DS_CONSTRAINT_VIOLATION = 8239;
constexpr std::uint32_t ERROR_DS_NO_SUCH_OBJECT = 8240;
constexpr std::uint32_t ERROR_DS_INVALID_DN_SYNTAX = 8242;
constexpr std::uint32_t ERROR_DS_IS_LEAF = 8243;
constexpr std::uint32_t ERROR_DS_UNWILLING_TO_PERFORM = 8245;
constexpr std::uint32_t ERROR_DS_NAMING_VIOLATION = 8247;
constexpr std::uint32_t ERROR_DS_SERVER_DOWN = 8250;
constexpr std::uint32_t ERROR_DS_LOCAL_ERROR = 8251;
constexpr std::uint32_t ERROR_DS_ENCODING_ERROR = 8252;
constexpr std::uint32_t ERROR_DS_DECODING_ERROR = 8253;
constexpr std::uint32_t ERROR_DS_FILTER_UNKNOWN = 8254;
constexpr std::uint32_t ERROR_DS_PARAM_ERROR = 8255;
constexpr std::uint32_t ERROR_DS_NOT_SUPPORTED = 8256;
constexpr std::uint32_t ERROR_DS_NO_RESULTS_RETURNED = 8257;
constexpr std::uint32_t ERROR_DS_CONTROL_NOT_FOUND = 8258;
constexpr std::uint32_t ERROR_DS_CLIENT_LOOP = 8259;
constexpr std::uint32_t ERROR_DS_REFERRAL_LIMIT_EXCEEDED = 8260;
constexpr std::uint32_t ERROR_DS_OBJ_STRING_NAME_EXISTS = 8305;

// A Win32 error as a status code (facility 7); 0 stays S_OK.
constexpr HRESULT HresultFromWin32(std::uint32_t error) {
  // Zero maps to S_OK rather than 0x80070000, which would be a failure. Only the low 16 bits are
  // kept: ERROR_FILE_NOT_FOUND (2) becomes 0x80070002, but a number above 0xFFFF would lose its
  // high bits and not come back intact.
  return error == 0 ? S_OK : MakeStatus((error & 0xFFFF) | 0x80070000u);
}

// The Win32 error inside a facility-7 status code, or 0 when the code is not one.
constexpr std::uint32_t Win32FromHresult(HRESULT hr) {
  // E_INVALIDARG gives 87, while E_FAIL (high half 0x8000) gives 0. That 0 cannot be told apart
  // from ERROR_SUCCESS, so a caller that cares must test the high half itself, as StatusMessage
  // does.
  return (static_cast<std::uint32_t>(hr) & 0xFFFF0000u) == 0x80070000u
             ? static_cast<std::uint32_t>(hr) & 0xFFFFu
             : 0;
}

namespace plat {

// The system's text for a status code, e.g. "Unspecified error" for E_FAIL; unknown codes
// read "Unknown error 0x80001234".
std::string StatusMessage(HRESULT hr);

// The system's text for a Win32 error number.
std::string Win32Message(std::uint32_t error);

// "0x80004005": the code in the form users and logs quote.
std::string FormatStatus(HRESULT hr);

// The calling thread's last Win32 error, as the platform API keeps it.
std::uint32_t GetLastError();
// Stores into the calling thread's own slot, read back by GetLastError on that thread only.
void SetLastError(std::uint32_t error);

// Maps a C errno value to the nearest Win32 error number.
std::uint32_t Win32FromErrno(int err);

}  // namespace plat
