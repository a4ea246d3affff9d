/*
 * Activates classes by id. GetClassObject finds the class's module file under HKEY_CLASSES_ROOT,
 * LoadModule loads it once per file into a process-wide cache guarded by a mutex, and the module
 * answers for the class. CreateInstance asks that class object for IClassFactory and creates the
 * instance through it. FreeUnusedModules drops cached modules that report they can unload.
 * RegisterModule and UnregisterModule use the same cache before calling the module's registration
 * entry points.
 */
#include "platform/com/activation.h"

#include <mutex>
#include <new>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_values.h"

namespace plat::com {
namespace {

struct CachedModule {
  std::filesystem::path key;  // the file, spelled one way for every way of naming it
  std::shared_ptr<LoadedModule> module;
};

struct ModuleCache {
  // The destructor body runs before the members are destroyed, so KeepLoadedAtExit is called while
  // the modules vector still holds its pointers.
  ~ModuleCache() { LoadedModule::KeepLoadedAtExit(); }

  std::mutex mutex;
  std::vector<CachedModule> modules;
};

ModuleCache& Cache() {
  static ModuleCache cache;
  return cache;
}

// The same file under another spelling is the same module.
std::filesystem::path SameFileKey(const std::filesystem::path& file) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(file, ec);
  // If absolute fails, the path as given is canonicalised instead. weakly_canonical resolves links
  // and dot segments for the part of the path that exists, and if it fails too, the absolute form
  // is the key.
  auto canonical = std::filesystem::weakly_canonical(ec ? file : absolute, ec);
  return ec ? absolute : canonical;
}

HRESULT RegisteredModuleFile(const Guid& clsid, std::filesystem::path* file) {
  std::string key_path = "CLSID\\" + clsid.ToString() + "\\InprocServer32";
  reg::HKEY key = nullptr;
  std::uint32_t error = reg::OpenKey(reg::HKEY_CLASSES_ROOT, key_path, reg::KEY_READ, &key);
  // A missing key means the class is not registered; any other error opening it counts as a
  // registry read failure.
  if (error == ERROR_FILE_NOT_FOUND) return REGDB_E_CLASSNOTREG;
  if (error != ERROR_SUCCESS) return REGDB_E_READREGDB;
  std::string path;
  error = reg::GetString(key, "", &path);
  reg::CloseKey(key);
  // A missing default value, a non-string value or an empty path all count as no registered
  // module.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_INVALID_DATATYPE || path.empty())
    return REGDB_E_CLASSNOTREG;
  if (error != ERROR_SUCCESS) return REGDB_E_READREGDB;
  *file = path;
  // A relative registered path would depend on whoever creates the object: never taken.
  return file->is_absolute() ? S_OK : CO_E_DLLNOTFOUND;
}

}  // namespace

HRESULT LoadModule(const std::filesystem::path& file, std::shared_ptr<LoadedModule>* module,
                   std::string* detail) {
  if (!module) return E_POINTER;
  try {
    auto key = SameFileKey(file);
    auto& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    // The scan and the load both happen under the lock, so two threads asking for the same file
    // cannot both load it.
    for (const auto& cached : cache.modules) {
      if (cached.key == key) {
        *module = cached.module;
        return S_OK;
      }
    }
    HRESULT hr = LoadedModule::Load(file, module, detail);
    // Only successful loads are cached, so a file that failed to load is tried again on the next
    // request.
    if (SUCCEEDED(hr)) cache.modules.push_back({key, *module});
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT GetClassObject(const Guid& clsid, const Guid& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  try {
    std::filesystem::path file;
    if (HRESULT hr = RegisteredModuleFile(clsid, &file); FAILED(hr)) return hr;
    std::shared_ptr<LoadedModule> module;
    if (HRESULT hr = LoadModule(file, &module); FAILED(hr)) return hr;
    return module->GetClassObject(clsid, iid, object);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CreateInstance(const Guid& clsid, IUnknown* outer, const Guid& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ComPtr<IClassFactory> factory;
  if (HRESULT hr = GetClassObject(clsid, IClassFactory::kIid, factory.PutVoid()); FAILED(hr))
    return hr;
  return factory->CreateInstance(outer, iid, object);
}

void FreeUnusedModules() {
  auto& cache = Cache();
  // unused is declared before the guard, so the guard is destroyed first and the removed modules'
  // references drop after the mutex is released.
  std::vector<CachedModule> unused;  // closed after the lock is released
  std::lock_guard<std::mutex> guard(cache.mutex);
  auto& modules = cache.modules;
  try {
    // Reserving up front means the push_back calls in the loop cannot throw after an element has
    // already been erased.
    unused.reserve(modules.size());
  } catch (const std::bad_alloc&) {
    return;  // nothing is unloaded this time
  }
  for (auto it = modules.begin(); it != modules.end();) {
    if (it->module->CanUnloadNow() == S_OK) {
      unused.push_back(std::move(*it));  // moving never allocates once reserved
      it = modules.erase(it);
    } else {
      ++it;
    }
  }
}

HRESULT RegisterModule(const std::filesystem::path& file, std::string* detail) {
  std::shared_ptr<LoadedModule> module;
  if (HRESULT hr = LoadModule(file, &module, detail); FAILED(hr)) return hr;
  return module->RegisterServer();
}

HRESULT UnregisterModule(const std::filesystem::path& file, std::string* detail) {
  std::shared_ptr<LoadedModule> module;
  if (HRESULT hr = LoadModule(file, &module, detail); FAILED(hr)) return hr;
  return module->UnregisterServer();
}

}  // namespace plat::com
