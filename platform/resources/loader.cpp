/*
 * Looks up compiled resources in a module's table and decodes them into the caller's types,
 * returning HRESULTs; the string functions report errors through the thread's last error instead.
 * Every lookup goes through FindPayload, which opens the table fresh each time. LoadDecoded writes
 * its output only after decoding succeeds, so a failed load leaves the caller's object as it was.
 */
#include "platform/resources/loader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/text.h"
#include "platform/resources/resource_codec.h"
#include "platform/resources/resource_table.h"
#include "platform/base/text.h"

namespace plat::res {
namespace {

// Checks run in a fixed order: no module gives E_HANDLE, an empty table gives
// RESOURCE_DATA_NOT_FOUND, a table that will not open gives INVALID_DATA, and an absent entry
// gives RESOURCE_NAME_NOT_FOUND.
HRESULT FindPayload(const Module& module, const ResourceId& type, const ResourceId& id, Bytes* payload) {
  if (!module) return E_HANDLE;
  if (module.table().empty()) return HresultFromWin32(ERROR_RESOURCE_DATA_NOT_FOUND);
  std::optional<ResourceTable> table = ResourceTable::Open(module.table());
  if (!table) return HresultFromWin32(ERROR_INVALID_DATA);
  std::optional<Bytes> found = table->Find(type, id);
  if (!found) return HresultFromWin32(ERROR_RESOURCE_NAME_NOT_FOUND);
  *payload = *found;
  return S_OK;
}

// Decodes into a local T and moves it to *out only on success. Only bad_alloc is turned into
// E_OUTOFMEMORY; any other exception propagates to the caller.
template <class T, class Decode>
HRESULT LoadDecoded(const Module& module, const ResourceRef& type, const ResourceRef& id, T* out,
                    Decode decode) {
  if (!out) return E_POINTER;
  Bytes payload;
  HRESULT hr = FindPayload(module, type.id(), id.id(), &payload);
  if (FAILED(hr)) return hr;
  try {
    T value;
    if (!decode(payload, &value)) return HresultFromWin32(ERROR_INVALID_DATA);
    *out = std::move(value);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// The string, or nullopt with the thread's last error saying why.
std::optional<std::string> StringOrError(const Module& module, std::uint32_t id) {
  Bytes payload;
  HRESULT hr = FindPayload(module, resource_type::kString, id, &payload);
  if (FAILED(hr)) {
    // E_HANDLE does not come from a Win32 code, so it is mapped by hand instead of through
    // Win32FromHresult.
    SetLastError(hr == E_HANDLE ? ERROR_INVALID_HANDLE : Win32FromHresult(hr));
    return std::nullopt;
  }
  std::string text;
  try {
    text.assign(reinterpret_cast<const char*>(payload.data()), payload.size());
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return std::nullopt;
  }
  // Stored text that is not valid UTF-8 is refused with ERROR_INVALID_DATA, so neither LoadString
  // overload ever sees it.
  if (!plat::IsValidUtf8(text)) {
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  return text;
}

}  // namespace

std::optional<std::string> FindString(const Module& module, std::uint32_t id) {
  return StringOrError(module, id);
}

int LoadString(const Module& module, std::uint32_t id, char* buffer, int buffer_size) {
  if (!buffer || buffer_size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The buffer is cleared first, so every failure after this point still leaves an empty string.
  buffer[0] = '\0';
  std::optional<std::string> text = StringOrError(module, id);
  if (!text) return 0;
  // At most buffer_size - 1 bytes, as Utf8PrefixLength counts them, leaving room for the
  // terminator. The return value does not count the terminator.
  std::size_t n = plat::Utf8PrefixLength(*text, static_cast<std::size_t>(buffer_size) - 1);
  std::memcpy(buffer, text->data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int LoadString(const Module& module, std::uint32_t id, char16_t* buffer, int buffer_size) {
  if (!buffer || buffer_size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  buffer[0] = u'\0';
  std::optional<std::string> text = StringOrError(module, id);
  if (!text) return 0;
  std::u16string wide;
  try {
    wide = Utf8ToUtf16(*text);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  std::size_t n = std::min(wide.size(), static_cast<std::size_t>(buffer_size) - 1);
  // If truncation would leave a high surrogate without its partner, that unit is dropped. For
  // example, with buffer_size 3 and text "a" followed by one surrogate pair, n starts at 2,
  // wide[1] is the high half, and n becomes 1.
  if (n < wide.size() && n > 0 && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) --n;
  std::copy_n(wide.data(), n, buffer);
  buffer[n] = u'\0';
  return static_cast<int>(n);
}

HRESULT LoadMenu(const Module& module, const ResourceRef& id, Menu* menu) {
  return LoadDecoded(module, resource_type::kMenu, id, menu, DecodeMenu);
}

HRESULT LoadDialog(const Module& module, const ResourceRef& id, DialogTemplate* dialog) {
  return LoadDecoded(module, resource_type::kDialog, id, dialog, DecodeDialog);
}

HRESULT LoadFileResource(const Module& module, const ResourceRef& type, const ResourceRef& id,
                         FileResource* file) {
  // Compiled kinds have their own loaders; their bytes are no file.
  for (const ResourceId& compiled :
       {ResourceId(resource_type::kMenu), ResourceId(resource_type::kDialog),
        ResourceId(resource_type::kString), ResourceId(resource_type::kRegistry),
        ResourceId(resource_type::kTypeLib)}) {
    // These five types are refused with RESOURCE_TYPE_NOT_FOUND before any lookup is made.
    if (SameResourceId(type.id(), compiled)) return HresultFromWin32(ERROR_RESOURCE_TYPE_NOT_FOUND);
  }
  return LoadDecoded(module, type, id, file, [](Bytes payload, FileResource* out) {
    return DecodeFile(payload, &out->media_type, &out->bytes);
  });
}

HRESULT LoadRegistrationScript(const Module& module, const ResourceRef& id, RegistrationScript* script) {
  return LoadDecoded(module, resource_type::kRegistry, id, script, DecodeRegistrationScript);
}

HRESULT LoadTypeLibrary(const Module& module, TypeLibrary* library, const ResourceRef& id) {
  return LoadDecoded(module, resource_type::kTypeLib, id, library, DecodeTypeLibrary);
}

}  // namespace plat::res
