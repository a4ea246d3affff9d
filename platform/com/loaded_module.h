#pragma once
// A module file opened in this process, and calls to its entry points (module_entry.h).
#include <filesystem>
#include <memory>
#include <string>

#include "platform/com/module_entry.h"

namespace plat::com {

class LoadedModule {
 public:
  // Opens the module file; a relative path is taken from the current folder, never searched
  // for. CO_E_DLLNOTFOUND: no such file. CO_E_ERRORINDLL: not a module that can be loaded here,
  // or one without DllGetClassObject. `detail`, when given, receives the loader's reason.
  static HRESULT Load(const std::filesystem::path& file, std::shared_ptr<LoadedModule>* module,
                      std::string* detail = nullptr);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  const std::filesystem::path& file() const { return file_; }

  HRESULT GetClassObject(const Guid& clsid, const Guid& iid, void** object) const;
  // S_FALSE for a module that does not say (it then stays loaded).
  HRESULT CanUnloadNow() const;
  // CO_E_ERRORINDLL for a module without these entry points.
  HRESULT RegisterServer() const;
  HRESULT UnregisterServer() const;

  // Keeps module files open at process exit: objects of theirs may outlive the host's statics.
  static void KeepLoadedAtExit();

 private:
  LoadedModule() = default;

  std::filesystem::path file_;
  void* handle_ = nullptr;
  GetClassObjectFunction get_class_object_ = nullptr;
  CanUnloadNowFunction can_unload_now_ = nullptr;
  RegisterServerFunction register_server_ = nullptr;
  RegisterServerFunction unregister_server_ = nullptr;
};

}  // namespace plat::com
