/*
 * Registers or unregisters the module's creatable classes in a fixed order, then handles the type
 * library. Each class is handled by its registration script, or by standard-class entries for the
 * about class. Registering stops at the first failure and then skips the type library.
 * Unregistering always tries the type library but reports a class failure first.
 */
#include "snapin/module_registration.h"

#include "resources/guids.h"
#include "resources/resource.h"
#include "snapin/class_registration.h"
#include "snapin/framework/module_resources.h"

using plat::com::Registration;

namespace {

HRESULT RegisterAbout(const std::filesystem::path& module, Registration action) {
  StandardClass about;
  about.clsid = CLSID_VEVuzadAbout;
  about.prog_id = "VEVuzadAbout.1";
  about.version_independent_prog_id = "VEVuzadAbout.1";
  // Without the description string from the module, nothing is registered for this class and the
  // classes after it are not reached.
  if (!LoadSnapInString(IDS_DESCRIPTION, &about.description)) return E_FAIL;
  about.threading_model = "both";
  return RegisterStandardClass(about, module, action);
}

// The classes in the order of the class table.
HRESULT RunClasses(const std::filesystem::path& module, Registration action) {
  HRESULT hr = RunModuleScript(IDR_VEVUZAD, module, action);
  if (SUCCEEDED(hr)) hr = RegisterAbout(module, action);
  if (SUCCEEDED(hr)) hr = RunModuleScript(IDR_NBPOLICYMANAGER, module, action);
  return hr;
}

}  // namespace

HRESULT RegisterVEVuzad(const std::filesystem::path& module) {
  const HRESULT hr = RunClasses(module, Registration::kRegister);
  return FAILED(hr) ? hr : RegisterTypeLibrary(module, Registration::kRegister);
}

HRESULT UnregisterVEVuzad(const std::filesystem::path& module) {
  HRESULT hr = RunClasses(module, Registration::kUnregister);
  const HRESULT library = RegisterTypeLibrary(module, Registration::kUnregister);
  return FAILED(hr) ? hr : library;
}
