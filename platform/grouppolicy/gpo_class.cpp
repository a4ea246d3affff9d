// Creating Group Policy objects, in process or through the class registration.
#include "platform/com/com_object.h"
#include "platform/com/module_entry.h"
#include "platform/com/module_lock.h"
#include "platform/grouppolicy/gpo_object.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_values.h"

namespace plat::gp {
namespace {

// The class's key below HKEY_CLASSES_ROOT, named from the text form of the class id.
std::string ClassKey() { return "CLSID\\" + kClsidGroupPolicyObject.ToString(); }

}  // namespace

HRESULT CreateGroupPolicyObject(com::ComPtr<IGroupPolicyObject>* out) {
  if (!out) return E_POINTER;
  // Passes out's slot as void** so the created object lands in the ComPtr.
  return CreateGroupPolicyObject(IGroupPolicyObject::kIid, out->PutVoid());
}

HRESULT CreateGroupPolicyObject(const Guid& iid, void** out) {
  return com::CreateComObject<GroupPolicyObject>(iid, out);
}

HRESULT CreateGroupPolicyObjectWithGuid(const Guid& id, com::ComPtr<IGroupPolicyObject>* out) {
  if (!out) return E_POINTER;
  // A null id is refused; otherwise the object is created with the given id.
  if (id.IsNull()) return E_INVALIDARG;
  return com::CreateComObject<GroupPolicyObject>(IGroupPolicyObject::kIid, out->PutVoid(), id);
}

HRESULT RegisterGroupPolicyClass() try {
  // Finds the file that holds this code and registers the file named kGroupPolicyModuleFile in the
  // same folder.
  const auto library = com::ModuleFileOf(reinterpret_cast<const void*>(&GroupPolicyCanUnloadNow));
  return RegisterGroupPolicyClass(library.parent_path() / kGroupPolicyModuleFile);
} catch (...) {
  return E_OUTOFMEMORY;
}

HRESULT RegisterGroupPolicyClass(const std::filesystem::path& module_file) try {
  std::error_code ec;
  // A missing or non-regular file is refused before the registry is touched.
  if (module_file.empty() || !std::filesystem::is_regular_file(module_file, ec))
    return CO_E_DLLNOTFOUND;
  const std::filesystem::path absolute = std::filesystem::absolute(module_file, ec);
  reg::HKEY key = nullptr;
  // Each step runs only while the ones before it succeeded, and each opened key is closed
  // whichever way it went.
  std::uint32_t error = reg::CreateKey(reg::HKEY_CLASSES_ROOT, ClassKey(), "", 0,
                                       reg::KEY_ALL_ACCESS, &key, nullptr);
  if (error == ERROR_SUCCESS) error = reg::SetString(key, "", "GroupPolicyObject");
  if (key) reg::CloseKey(key);
  key = nullptr;
  if (error == ERROR_SUCCESS)
    error = reg::CreateKey(reg::HKEY_CLASSES_ROOT, ClassKey() + "\\InprocServer32", "", 0,
                           reg::KEY_ALL_ACCESS, &key, nullptr);
  // The in-process server entry records the absolute path of the module file.
  if (error == ERROR_SUCCESS) error = reg::SetString(key, "", absolute.string());
  if (error == ERROR_SUCCESS) error = reg::SetString(key, "ThreadingModel", "Apartment");
  if (key) reg::CloseKey(key);
  if (error == ERROR_SUCCESS) return S_OK;
  // On any failure, the class key is deleted with its subkeys, so no partial registration remains.
  reg::DeleteTree(reg::HKEY_CLASSES_ROOT, ClassKey());
  return SELFREG_E_CLASS;
} catch (...) {
  return E_OUTOFMEMORY;
}

HRESULT UnregisterGroupPolicyClass() {
  const std::uint32_t error = reg::DeleteTree(reg::HKEY_CLASSES_ROOT, ClassKey());
  // A class key that is already absent counts as unregistered.
  return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

// Delegates to com::ModuleCanUnloadNow. Its address is also what RegisterGroupPolicyClass uses to
// find this module's file.
HRESULT GroupPolicyCanUnloadNow() { return com::ModuleCanUnloadNow(); }

}  // namespace plat::gp
