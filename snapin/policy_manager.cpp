#include "snapin/policy_manager.h"

#include <string>

#include "directory/ads_access.h"
#include "directory/folder_tree.h"
#include "directory/gpo_store.h"
#include "platform/com/error_info.h"
#include "platform/files/file_ops.h"
#include "platform/files/path.h"
#include "snapin/framework/module_resources.h"

namespace {

// The classic loader's buffer for an error message.
constexpr int kMessageLength = 1024;

}  // namespace

HRESULT CNBPolicyManager::ReplaceGPOFolders(std::u16string_view source_folder, std::u16string_view gpo_path) {
  const std::string source = Narrow(source_folder);
  const std::string path = Narrow(gpo_path);
  if (!plat::files::FolderExists(source)) return ReportError(source + "\nCan't find directory");
  AdsObject gpo;
  if (FAILED(AdsBind(path, &gpo))) return ReportError(path + "\nCan't find Group Policy Object");
  std::string target;
  if (FAILED(GpoFolderOf(gpo, &target))) return ReportError(path + "\nInvalid Group Policy Object");

  // The GPO's own folder as the source: its folders already are the source's, and deleting
  // them first would lose them.
  if (SameFolder(source, target)) return S_OK;
  constexpr const char* kFolders[] = {"\\User", "\\Machine", "\\Adm"};
  // A source folder that overlaps the folder it replaces would be deleted or copied into itself.
  for (const char* sub : kFolders) {
    if (FolderWithin(source + sub, target + sub) || FolderWithin(target + sub, source + sub))
      return ReportError(target + sub + "\nCan't update Group Policy Object Directory");
  }
  for (const char* sub : kFolders) {
    const std::string folder = target + sub;
    if (!DeleteTree(folder, true) || !CreatePath(folder) || !CopyTree(source + sub, folder))
      return ReportError(folder + "\nCan't update Group Policy Object Directory");
  }
  return S_OK;
}

HRESULT CNBPolicyManager::BackUpGPO(std::u16string_view, std::u16string_view, std::u16string_view,
                                    std::uint16_t) {
  return E_NOTIMPL;  // the backup engine is not part of the module yet
}

HRESULT CNBPolicyManager::ReportError(std::string_view description, HRESULT code) {
  plat::com::SetErrorInfo({Wide(description), Wide(kProgId), code});
  return code;
}

HRESULT CNBPolicyManager::ReportError(std::uint32_t message_id, HRESULT code) {
  std::string message;
  if (!LoadSnapInString(message_id, &message, kMessageLength)) message = "Unknown Error";
  return ReportError(message, code);
}
