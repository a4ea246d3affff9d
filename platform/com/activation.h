#pragma once
// Creating objects by class id. A class is found through the registry:
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32, default value = the absolute path of the
// module file. Modules stay loaded (one per file) until FreeUnusedModules finds that nothing
// keeps them.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/loaded_module.h"

namespace plat::com {

// REGDB_E_CLASSNOTREG: the class has no registered module; REGDB_E_READREGDB: the registry
// could not be read; CO_E_DLLNOTFOUND / CO_E_ERRORINDLL: as LoadedModule::Load; otherwise what
// the module answers (e.g. CLASS_E_CLASSNOTAVAILABLE).
HRESULT GetClassObject(const Guid& clsid, const Guid& iid, void** object);
HRESULT CreateInstance(const Guid& clsid, IUnknown* outer, const Guid& iid, void** object);

template <typename T>
HRESULT CreateInstance(const Guid& clsid, ComPtr<T>* object) {
  if (!object) return E_POINTER;
  return CreateInstance(clsid, nullptr, T::kIid, object->PutVoid());
}

// The loaded module of a file, loading it on first use.
HRESULT LoadModule(const std::filesystem::path& file, std::shared_ptr<LoadedModule>* module,
                   std::string* detail = nullptr);

// Unloads every loaded module whose DllCanUnloadNow answers S_OK.
void FreeUnusedModules();

// Loads a module and runs its DllRegisterServer / DllUnregisterServer.
HRESULT RegisterModule(const std::filesystem::path& file, std::string* detail = nullptr);
HRESULT UnregisterModule(const std::filesystem::path& file, std::string* detail = nullptr);

}  // namespace plat::com
