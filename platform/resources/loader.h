#pragma once
// The run-time resource loader: a module's strings, menus, dialog templates, images and other
// files, registration scripts and type library, by numeric id or by name.
//
// Status codes: S_OK; E_HANDLE for no module; E_POINTER for a null out-pointer;
// HresultFromWin32(ERROR_RESOURCE_DATA_NOT_FOUND) when the module has no resources,
// (ERROR_RESOURCE_NAME_NOT_FOUND) when it lacks this one, (ERROR_INVALID_DATA) when the
// module's table is damaged. Out-parameters are left untouched on failure.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/base/status.h"
#include "platform/resources/module.h"
#include "platform/resources/registration_script.h"
#include "platform/resources/resource_errors.h"
#include "platform/resources/resource_types.h"
#include "platform/resources/type_library.h"

namespace plat::res {

// Strings, as the classic string loader answers: copies at most buffer_size - 1 code units
// and a terminating zero, returns the number copied (without the zero); 0 when the string is
// missing (the buffer then holds ""), and GetLastError() says why. Truncation never splits a
// character: UTF-8 sequences and surrogate pairs stay whole.
int LoadString(const Module& module, std::uint32_t id, char* buffer, int buffer_size);
int LoadString(const Module& module, std::uint32_t id, char16_t* buffer, int buffer_size);
// The whole string, or nullopt when the module has none with that id.
std::optional<std::string> FindString(const Module& module, std::uint32_t id);

HRESULT LoadMenu(const Module& module, const ResourceRef& id, Menu* menu);
HRESULT LoadDialog(const Module& module, const ResourceRef& id, DialogTemplate* dialog);

// A file resource (BITMAP, ICON, HTML, AVI or a type of the script's own): the bytes of the
// file as it was, inside the module's memory (valid while the module stays loaded), and the
// media type its content shows ("image/png", "text/html", ...).
struct FileResource {
  std::string media_type;
  std::span<const std::uint8_t> bytes;
};
HRESULT LoadFileResource(const Module& module, const ResourceRef& type, const ResourceRef& id,
                         FileResource* file);

HRESULT LoadRegistrationScript(const Module& module, const ResourceRef& id, RegistrationScript* script);
// The module's type library (TYPELIB resource 1 unless another id is given).
HRESULT LoadTypeLibrary(const Module& module, TypeLibrary* library, const ResourceRef& id = 1);

}  // namespace plat::res
