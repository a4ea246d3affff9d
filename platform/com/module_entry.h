#pragma once
// What a module file exports for its host: four C functions with these names and signatures.
// A module includes this header and defines them; the declarations below carry the export
// attribute, so a module built with hidden visibility (nimba_com_module in CMake) still exports
// exactly these.
//
//   DllGetClassObject(clsid, iid, out)  the class object of a class the module implements
//                                       (CLASS_E_CLASSNOTAVAILABLE for any other, E_POINTER
//                                       for a null out-pointer)
//   DllCanUnloadNow()                   S_OK when no object or server lock keeps it loaded
//   DllRegisterServer()                 writes the module's registry entries
//   DllUnregisterServer()               removes them
#include <filesystem>

#include "platform/base/guid.h"
#include "platform/base/status.h"

#define NIMBA_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {
NIMBA_MODULE_EXPORT HRESULT DllGetClassObject(const plat::Guid& clsid, const plat::Guid& iid,
                                              void** object);
NIMBA_MODULE_EXPORT HRESULT DllCanUnloadNow();
NIMBA_MODULE_EXPORT HRESULT DllRegisterServer();
NIMBA_MODULE_EXPORT HRESULT DllUnregisterServer();
}

namespace plat::com {

inline constexpr const char* kGetClassObjectEntry = "DllGetClassObject";
inline constexpr const char* kCanUnloadNowEntry = "DllCanUnloadNow";
inline constexpr const char* kRegisterServerEntry = "DllRegisterServer";
inline constexpr const char* kUnregisterServerEntry = "DllUnregisterServer";

using GetClassObjectFunction = HRESULT (*)(const plat::Guid&, const plat::Guid&, void**);
using CanUnloadNowFunction = HRESULT (*)();
using RegisterServerFunction = HRESULT (*)();

// The absolute path of the module file (or program) that holds `address`, e.g. the address of
// one of the module's own functions: what registration writes as the module's path.
std::filesystem::path ModuleFileOf(const void* address);

}  // namespace plat::com
