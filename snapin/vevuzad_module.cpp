// The VEVuzad module's entry points and its table of creatable classes: the snap-in, its About
// object and the policy manager.
#include "platform/com/class_factory.h"
#include "platform/com/class_table.h"
#include "platform/com/module_entry.h"
#include "platform/com/module_lock.h"
#include "resources/guids.h"
#include "snapin/framework/clipboard_formats.h"
#include "snapin/module_registration.h"
#include "snapin/policy_manager.h"
#include "snapin/vevuzad.h"
#include "snapin/vevuzad_about.h"

namespace {

plat::com::ClassTable g_classes({
    {CLSID_VEVuzad, &plat::com::ClassFactory<CVEVuzad>::Create},
    {CLSID_VEVuzadAbout, &plat::com::ClassFactory<CVEVuzadAbout>::Create},
    {CLSID_NBPolicyManager, &plat::com::ClassFactory<CNBPolicyManager>::Create},
});

// The module's start: the clipboard formats are registered once, before any data object.
const bool g_started = (SnapInFormats(), true);

std::filesystem::path ThisModule() { return plat::com::ModuleFileOf(reinterpret_cast<const void*>(&DllRegisterServer)); }

}  // namespace

HRESULT DllGetClassObject(const plat::Guid& clsid, const plat::Guid& iid, void** object) {
  return g_classes.GetClassObject(clsid, iid, object);
}

HRESULT DllCanUnloadNow() { return plat::com::ModuleCanUnloadNow(); }

HRESULT DllRegisterServer() { return RegisterVEVuzad(ThisModule()); }

HRESULT DllUnregisterServer() { return UnregisterVEVuzad(ThisModule()); }
