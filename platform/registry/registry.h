#pragma once
// The registry: a tree of keys holding typed values, reached through opaque key handles.
//
// Roots: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are persisted, one file per
// hive under StateFolder()/registry. Private hives (CreatePrivateHive) live in memory only.
//
// Names of keys and values are case-insensitive and keep the case they were created with.
// Sub-keys and values enumerate in creation order. Every call returns a Win32 error number
// (ERROR_SUCCESS on success) and never throws.
//
// Text: the 8-bit calls take and return UTF-8, the wide calls UTF-16. Value data is stored as
// the caller gave it, together with the width it was given in; string data (REG_SZ,
// REG_EXPAND_SZ, REG_MULTI_SZ) read through the other width is converted, every other type is
// returned byte for byte. Sizes of names are in code units of the caller's width, without the
// terminating zero on output; the buffer capacity passed in includes room for it. Data sizes
// are in bytes. When any buffer is too small the call returns ERROR_MORE_DATA, copies nothing
// and sets every size argument to the size needed.
//
// Persistence: each change to a persisted hive is written to its file at once (atomically, under
// a lock file shared by every process using the hive), and each call first takes in changes
// another process or module wrote to the file since. A change that cannot be written is undone
// and its call returns the error. A hive file that cannot be parsed makes every call on that
// root fail with ERROR_REGISTRY_CORRUPT; the file is left as it is.
//
// Threads: every call is serialised by one lock. Change callbacks run on the thread that made
// the change, after the lock is released.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace plat::reg {

struct KeyHandle;
using HKEY = KeyHandle*;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});

// Value types.
constexpr std::uint32_t REG_NONE = 0;
constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_EXPAND_SZ = 2;
constexpr std::uint32_t REG_BINARY = 3;
constexpr std::uint32_t REG_DWORD = 4;
constexpr std::uint32_t REG_MULTI_SZ = 7;
constexpr std::uint32_t REG_QWORD = 11;

// Access rights of a key handle. Generic rights map to the key rights.
constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr std::uint32_t KEY_NOTIFY = 0x0010;
constexpr std::uint32_t KEY_CREATE_LINK = 0x0020;
constexpr std::uint32_t DELETE = 0x00010000;
constexpr std::uint32_t READ_CONTROL = 0x00020000;
constexpr std::uint32_t WRITE_DAC = 0x00040000;
constexpr std::uint32_t WRITE_OWNER = 0x00080000;
constexpr std::uint32_t KEY_READ =
    READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
constexpr std::uint32_t KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
constexpr std::uint32_t KEY_ALL_ACCESS = 0x000F003F;
constexpr std::uint32_t MAXIMUM_ALLOWED = 0x02000000;
constexpr std::uint32_t GENERIC_ALL = 0x10000000;
constexpr std::uint32_t GENERIC_WRITE = 0x40000000;
constexpr std::uint32_t GENERIC_READ = 0x80000000;

// CreateKey options and dispositions.
constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
constexpr std::uint32_t REG_OPTION_VOLATILE = 1;  // kept in memory only, never written
constexpr std::uint32_t REG_CREATED_NEW_KEY = 1;
constexpr std::uint32_t REG_OPENED_EXISTING_KEY = 2;

// Change notification filters.
constexpr std::uint32_t REG_NOTIFY_CHANGE_NAME = 0x1;        // a sub-key added or deleted
constexpr std::uint32_t REG_NOTIFY_CHANGE_ATTRIBUTES = 0x2;
constexpr std::uint32_t REG_NOTIFY_CHANGE_LAST_SET = 0x4;    // a value set or deleted
constexpr std::uint32_t REG_NOTIFY_CHANGE_SECURITY = 0x8;

// What QueryInfoKey reports; lengths in code units of the caller's width (without the
// terminating zero), data lengths in bytes as the caller's width would read them.
template <typename String>
struct BasicKeyInfo {
  String class_name;
  std::uint32_t sub_keys = 0;
  std::uint32_t max_sub_key_len = 0;
  std::uint32_t max_class_len = 0;
  std::uint32_t values = 0;
  std::uint32_t max_value_name_len = 0;
  std::uint32_t max_value_len = 0;
  std::uint32_t security_descriptor_size = 0;  // keys carry no security descriptor: 0
  std::uint64_t last_write_time = 0;           // file time (100 ns since 1601-01-01 UTC)
};
using KeyInfo = BasicKeyInfo<std::string>;
using KeyInfoW = BasicKeyInfo<std::u16string>;

// Called once when a watched change happens: ERROR_SUCCESS for a change, ERROR_KEY_DELETED when
// the watched key was deleted, ERROR_INVALID_HANDLE when the handle was closed. Must not throw.
using ChangeCallback = std::function<void(std::uint32_t status)>;

// Opens sub_key below key (an empty sub_key opens key itself again). Missing: ERROR_FILE_NOT_FOUND.
std::uint32_t OpenKey(HKEY key, std::string_view sub_key, std::uint32_t access, HKEY* result);
std::uint32_t OpenKey(HKEY key, std::u16string_view sub_key, std::uint32_t access, HKEY* result);

// How deep keys nest below a hive's root, as on the platform.
constexpr std::size_t kMaxKeyDepth = 512;

// Creates sub_key and any missing keys above it, or opens it when it exists. The class applies to
// a newly created key. Needs KEY_CREATE_SUB_KEY on key; disposition may be null. A key deeper
// than kMaxKeyDepth below its hive's root gives ERROR_BAD_PATHNAME and creates nothing.
std::uint32_t CreateKey(HKEY key, std::string_view sub_key, std::string_view class_name,
                        std::uint32_t options, std::uint32_t access, HKEY* result,
                        std::uint32_t* disposition);
std::uint32_t CreateKey(HKEY key, std::u16string_view sub_key, std::u16string_view class_name,
                        std::uint32_t options, std::uint32_t access, HKEY* result,
                        std::uint32_t* disposition);

// Closes a handle; closing a predefined root does nothing.
std::uint32_t CloseKey(HKEY key);

// Deletes sub_key (or, when empty, the key of the handle). A key that has sub-keys is refused
// with ERROR_ACCESS_DENIED, as is a hive root. Handles on a deleted key fail with
// ERROR_KEY_DELETED from then on.
std::uint32_t DeleteKey(HKEY key, std::string_view sub_key);
std::uint32_t DeleteKey(HKEY key, std::u16string_view sub_key);

// Deletes sub_key with everything below it; an empty sub_key deletes the sub-keys and values of
// the key itself. Needs DELETE, KEY_ENUMERATE_SUB_KEYS and KEY_QUERY_VALUE on key.
std::uint32_t DeleteTree(HKEY key, std::string_view sub_key);
std::uint32_t DeleteTree(HKEY key, std::u16string_view sub_key);

// The sub-key at index (ERROR_NO_MORE_ITEMS past the end). class_name and last_write_time may be
// null; class_size is needed with class_name.
std::uint32_t EnumKey(HKEY key, std::uint32_t index, char* name, std::uint32_t* name_size,
                      char* class_name, std::uint32_t* class_size, std::uint64_t* last_write_time);
std::uint32_t EnumKey(HKEY key, std::uint32_t index, char16_t* name, std::uint32_t* name_size,
                      char16_t* class_name, std::uint32_t* class_size,
                      std::uint64_t* last_write_time);

// The value at index (ERROR_NO_MORE_ITEMS past the end). type and data may be null; data_size is
// needed with data.
std::uint32_t EnumValue(HKEY key, std::uint32_t index, char* name, std::uint32_t* name_size,
                        std::uint32_t* type, void* data, std::uint32_t* data_size);
std::uint32_t EnumValue(HKEY key, std::uint32_t index, char16_t* name, std::uint32_t* name_size,
                        std::uint32_t* type, void* data, std::uint32_t* data_size);

std::uint32_t QueryInfoKey(HKEY key, KeyInfo* info);
std::uint32_t QueryInfoKey(HKEY key, KeyInfoW* info);

// Reads a value (the empty name is the key's default value). With data null only the type and
// size are returned.
std::uint32_t QueryValue(HKEY key, std::string_view name, std::uint32_t* type, void* data,
                         std::uint32_t* data_size);
std::uint32_t QueryValue(HKEY key, std::u16string_view name, std::uint32_t* type, void* data,
                         std::uint32_t* data_size);

// Sets a value; the data is stored as given (string data should include its terminating zero).
std::uint32_t SetValue(HKEY key, std::string_view name, std::uint32_t type, const void* data,
                       std::uint32_t data_size);
std::uint32_t SetValue(HKEY key, std::u16string_view name, std::uint32_t type, const void* data,
                       std::uint32_t data_size);

std::uint32_t DeleteValue(HKEY key, std::string_view name);
std::uint32_t DeleteValue(HKEY key, std::u16string_view name);

// Makes sure the key's hive is on disk (changes are written as they happen; this reports whether
// the hive file is current and readable).
std::uint32_t FlushKey(HKEY key);

// Calls back once when the key (or, with watch_subtree, anything below it) changes in a way the
// filter names. Needs KEY_NOTIFY. Changes written by other processes are not reported.
std::uint32_t NotifyChangeKeyValue(HKEY key, bool watch_subtree, std::uint32_t filter,
                                   ChangeCallback callback);

// A new, empty hive in memory; the result is a handle on its root with all access. The hive
// lives while any handle on it is open.
std::uint32_t CreatePrivateHive(HKEY* root);

// Why the file of a persisted root could not be used ("" when it was fine): its path and the
// fault, for messages to the administrator.
std::string HiveFileProblem(HKEY root);

}  // namespace plat::reg
