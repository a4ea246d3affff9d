// The sample snap-in module: its About object, a registered class that is no snap-in at all,
// and the module's entry points. Registration runs the module's registration scripts.
#include "platform/base/text.h"
#include "platform/com/class_factory.h"
#include "platform/com/class_table.h"
#include "platform/com/module_entry.h"
#include "platform/com/registration.h"
#include "platform/com/task_memory.h"
#include "platform/resources/loader.h"
#include "platform/resources/module.h"
#include "platform/ui/image_list.h"
#include "tests/sample_snapin/sample_ids.h"
#include "tests/sample_snapin/sample_snapin.h"

namespace sample {
namespace {

using namespace plat;
using namespace plat::mmc;

// Finds the loaded module by the address of a function defined in it, so resources come from this
// binary.
res::Module ThisModule() { return res::ModuleOf(reinterpret_cast<const void*>(&DllRegisterServer)); }

class SampleAbout : public com::ComObject<ISnapinAbout> {
 public:
  // The description, provider and version are string resources from this module.
  HRESULT GetSnapinDescription(char16_t** text) override { return Text(IDS_DESCRIPTION, text); }
  HRESULT GetProvider(char16_t** text) override { return Text(IDS_PROVIDER, text); }
  HRESULT GetSnapinVersion(char16_t** text) override { return Text(IDS_VERSION, text); }
  HRESULT GetSnapinImage(ImageBytes* icon) override { return Images(icon); }
  // The small, open and large images all get the same bitmap bytes. These are copied even when
  // loading failed, and the load's result is returned.
  HRESULT GetStaticFolderImage(ImageBytes* small, ImageBytes* small_open, ImageBytes* large,
                               std::uint32_t* mask) override {
    if (!small || !small_open || !large || !mask) return E_POINTER;
    HRESULT hr = Images(small);
    *small_open = *small;
    *large = *small;
    *mask = ui::Rgb(0, 128, 128);
    return hr;
  }

 private:
  // Clears the output first, so a failure never leaves a stale pointer. The string resource is
  // stored as UTF-8, converted to UTF-16, and handed back in task memory for the caller to free. A
  // missing string gives E_FAIL and a failed allocation gives E_OUTOFMEMORY.
  static HRESULT Text(std::uint32_t id, char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    auto s = res::FindString(ThisModule(), id);
    if (!s) return E_FAIL;
    *text = com::TaskMemString(Utf8ToUtf16(*s));
    return *text ? S_OK : E_OUTOFMEMORY;
  }
  // Loads the IDB_IMAGES bitmap resource. The output is left untouched when loading fails.
  static HRESULT Images(ImageBytes* bytes) {
    if (!bytes) return E_POINTER;
    res::FileResource file;
    HRESULT hr = res::LoadFileResource(ThisModule(), res::resource_type::kBitmap, IDB_IMAGES, &file);
    if (SUCCEEDED(hr)) *bytes = file.bytes;
    return hr;
  }
};

// Registered as a snap-in but offers only persistence: the console must refuse it cleanly.
class BrokenSnapin : public com::ComObject<IPersistStream> {
 public:
  HRESULT GetClassID(Guid* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = kBrokenClsid;
    return S_OK;
  }
  // S_FALSE means there is never unsaved state. Load and Save therefore read and write nothing.
  HRESULT IsDirty() override { return S_FALSE; }
  HRESULT Load(IStream*) override { return S_OK; }
  HRESULT Save(IStream*, bool) override { return S_OK; }
  // A null size pointer is ignored rather than rejected.
  HRESULT GetSizeMax(std::uint64_t* size) override {
    if (size) *size = 0;
    return S_OK;
  }
};

// Maps each class id to the factory that creates its object. DllGetClassObject looks requests up
// here, so an id that is not listed cannot be created.
com::ClassTable g_classes({{kSnapinClsid, &com::ClassFactory<SampleSnapin>::Create},
                           {kAboutClsid, &com::ClassFactory<SampleAbout>::Create},
                           {kBrokenClsid, &com::ClassFactory<BrokenSnapin>::Create}});

// Runs the sample's script and then the broken snap-in's script, for both register and unregister.
// It stops at the first load or run failure, so if the first script fails the second never runs.
HRESULT RunScripts(com::Registration action) {
  // The module's file path is passed to each script.
  const auto module = com::ModuleFileOf(reinterpret_cast<const void*>(&DllRegisterServer));
  for (std::uint32_t id : {IDR_SAMPLE_REGISTRATION, IDR_BROKEN_REGISTRATION}) {
    res::RegistrationScript script;
    HRESULT hr = res::LoadRegistrationScript(ThisModule(), id, &script);
    if (SUCCEEDED(hr)) hr = com::RunRegistrationScript(script, module, action);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace
}  // namespace sample

// Delegates to the class table. Both the class id and the requested interface must match.
HRESULT DllGetClassObject(const plat::Guid& clsid, const plat::Guid& iid, void** object) {
  return sample::g_classes.GetClassObject(clsid, iid, object);
}

// The platform decides from its own object and lock counts whether the module can be unloaded.
HRESULT DllCanUnloadNow() { return plat::com::ModuleCanUnloadNow(); }

HRESULT DllRegisterServer() { return sample::RunScripts(plat::com::Registration::kRegister); }

HRESULT DllUnregisterServer() { return sample::RunScripts(plat::com::Registration::kUnregister); }
