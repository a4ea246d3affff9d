/*
 * Opens a module file with the dynamic loader, looks up its four entry points by name, and wraps
 * each call to them so that an exception thrown inside the module comes back as E_UNEXPECTED.
 * Load, the only way to make a LoadedModule, hands the object out only after the file opened and
 * exports DllGetClassObject. The destructor closes the handle unless KeepLoadedAtExit was called,
 * a switch shared by every instance.
 */
#include "platform/com/loaded_module.h"

#include <dlfcn.h>

#include <atomic>

namespace plat::com {
namespace {

std::atomic<bool> g_keep_loaded{false};

template <typename Function>
Function Entry(void* handle, const char* name) {
  return reinterpret_cast<Function>(::dlsym(handle, name));
}

// An entry point's failure must not become the host's: a module that throws gets an error.
template <typename Call>
HRESULT Guard(Call call) {
  try {
    return call();
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

HRESULT LoadedModule::Load(const std::filesystem::path& file,
                           std::shared_ptr<LoadedModule>* module, std::string* detail) {
  if (!module) return E_POINTER;
  // Cleared first so that every failure leaves *module null.
  module->reset();
  auto say = [&](std::string text) {
    if (detail) *detail = std::move(text);
  };
  std::error_code ec;
  // A path with a folder part is opened as it stands; a bare name would be searched for.
  auto path = std::filesystem::absolute(file, ec);
  if (ec || file.empty()) {
    say("no module file named");
    return CO_E_DLLNOTFOUND;
  }
  if (!std::filesystem::exists(path, ec)) {
    say(path.string() + ": no such file");
    return CO_E_DLLNOTFOUND;
  }
  ::dlerror();
  // RTLD_NOW resolves all symbols now, so unresolved ones fail the load here rather than on a
  // later call; RTLD_LOCAL keeps the module's symbols from serving libraries loaded afterwards.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    say(why ? why : path.string() + ": cannot be loaded");
    return CO_E_ERRORINDLL;
  }
  std::shared_ptr<LoadedModule> loaded(new LoadedModule);
  loaded->file_ = path;
  loaded->handle_ = handle;
  loaded->get_class_object_ = Entry<GetClassObjectFunction>(handle, kGetClassObjectEntry);
  loaded->can_unload_now_ = Entry<CanUnloadNowFunction>(handle, kCanUnloadNowEntry);
  loaded->register_server_ = Entry<RegisterServerFunction>(handle, kRegisterServerEntry);
  loaded->unregister_server_ = Entry<RegisterServerFunction>(handle, kUnregisterServerEntry);
  if (!loaded->get_class_object_) {
    say(path.string() + ": not a module (no " + kGetClassObjectEntry + ")");
    return CO_E_ERRORINDLL;  // `loaded` closes the file again
  }
  *module = std::move(loaded);
  return S_OK;
}

LoadedModule::~LoadedModule() {
  if (handle_ && !g_keep_loaded.load()) ::dlclose(handle_);
}

HRESULT LoadedModule::GetClassObject(const Guid& clsid, const Guid& iid, void** object) const {
  if (!object) return E_POINTER;
  *object = nullptr;
  return Guard([&] { return get_class_object_(clsid, iid, object); });
}

HRESULT LoadedModule::CanUnloadNow() const {
  if (!can_unload_now_) return S_FALSE;
  return Guard([&] { return can_unload_now_(); });
}

HRESULT LoadedModule::RegisterServer() const {
  if (!register_server_) return CO_E_ERRORINDLL;
  return Guard([&] { return register_server_(); });
}

HRESULT LoadedModule::UnregisterServer() const {
  if (!unregister_server_) return CO_E_ERRORINDLL;
  return Guard([&] { return unregister_server_(); });
}

void LoadedModule::KeepLoadedAtExit() { g_keep_loaded.store(true); }

}  // namespace plat::com
