#include "platform/grouppolicy/gpo_folder.h"

#include <vector>

#include "platform/files/file_ops.h"
#include "platform/files/find_files.h"
#include "platform/files/path.h"
#include "platform/files/profile.h"

namespace plat::gp {
namespace {

constexpr std::string_view kGeneral = "General";

HRESULT Fail(std::uint32_t error, std::string* why, std::string_view what, std::string_view path) {
  if (why) *why = std::string(what) + " " + std::string(path) + ": " + Win32Message(error);
  return HresultFromWin32(error);
}

bool IsFolder(const files::FileInfo& entry) {
  return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The first read-only file below a folder, or empty when there is none.
std::uint32_t FindReadOnly(const std::string& folder, std::string* found) {
  std::vector<files::FileInfo> entries;
  const std::uint32_t error = files::FindFiles(files::JoinPath(folder, "*"), &entries);
  if (error != ERROR_SUCCESS) return error;
  for (const files::FileInfo& entry : entries) {
    const std::string path = files::JoinPath(folder, entry.name);
    if (IsFolder(entry)) {
      const std::uint32_t inner = FindReadOnly(path, found);
      if (inner != ERROR_SUCCESS || !found->empty()) return inner;
    } else if (entry.attributes & FILE_ATTRIBUTE_READONLY) {
      *found = path;
      return ERROR_SUCCESS;
    }
  }
  return ERROR_SUCCESS;
}

std::uint32_t RemoveTree(const std::string& folder, std::string* failed) {
  std::vector<files::FileInfo> entries;
  std::uint32_t error = files::FindFiles(files::JoinPath(folder, "*"), &entries);
  if (error != ERROR_SUCCESS) {
    *failed = folder;
    return error;
  }
  for (const files::FileInfo& entry : entries) {
    const std::string path = files::JoinPath(folder, entry.name);
    error = IsFolder(entry) ? RemoveTree(path, failed) : files::DeleteFile(path);
    if (error != ERROR_SUCCESS) {
      if (failed->empty()) *failed = path;
      return error;
    }
  }
  error = files::RemoveFolder(folder);
  if (error != ERROR_SUCCESS) *failed = folder;
  return error;
}

}  // namespace

HRESULT CreateGpoFolder(std::string_view folder, std::string_view display_name,
                        std::string* why) {
  std::string_view parent, name;
  files::SplitLastComponent(folder, &parent, &name);
  std::uint32_t error = files::CreateFolderPath(parent);
  if (error != ERROR_SUCCESS) return Fail(error, why, "cannot create the folder", parent);
  error = files::CreateFolder(folder);
  if (error != ERROR_SUCCESS) return Fail(error, why, "cannot create the GPO folder", folder);

  // From here on the folder is ours: take it away again if any part cannot be made.
  std::string failed_path;
  const std::string gpt = files::JoinPath(folder, kGptIni);
  error = files::WriteProfileString(gpt, kGeneral, "Version", "0");
  if (error == ERROR_SUCCESS)
    error = files::WriteProfileString(gpt, kGeneral, "displayName", display_name);
  if (error != ERROR_SUCCESS) failed_path = gpt;
  for (std::string_view sub : {kMachineFolder, kUserFolder, kAdmFolder}) {
    if (error != ERROR_SUCCESS) break;
    error = files::CreateFolder(files::JoinPath(folder, sub));
    if (error != ERROR_SUCCESS) failed_path = files::JoinPath(folder, sub);
  }
  if (error == ERROR_SUCCESS) return S_OK;
  std::string ignored;
  RemoveTree(std::string(folder), &ignored);
  return Fail(error, why, "cannot create", failed_path);
}

HRESULT CheckGpoFolderDeletable(std::string_view folder, std::string* why) {
  if (!files::FolderExists(folder)) {
    files::FileInfo info;
    const std::uint32_t error = files::GetFileInfo(folder, &info);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return S_OK;
    return Fail(error == ERROR_SUCCESS ? ERROR_DIRECTORY : error, why, "cannot delete", folder);
  }
  std::string read_only;
  const std::uint32_t error = FindReadOnly(std::string(folder), &read_only);
  if (error != ERROR_SUCCESS) return Fail(error, why, "cannot read", folder);
  if (!read_only.empty())
    return Fail(ERROR_ACCESS_DENIED, why, "the GPO folder holds a read-only file,", read_only);
  return S_OK;
}

HRESULT DeleteGpoFolder(std::string_view folder, std::string* why) {
  HRESULT hr = CheckGpoFolderDeletable(folder, why);
  if (FAILED(hr) || !files::FolderExists(folder)) return hr;
  std::string failed;
  const std::uint32_t error = RemoveTree(std::string(folder), &failed);
  return error == ERROR_SUCCESS ? S_OK : Fail(error, why, "cannot delete", failed);
}

HRESULT WriteGptVersion(std::string_view folder, std::uint32_t version) {
  return HresultFromWin32(files::WriteProfileString(files::JoinPath(folder, kGptIni), kGeneral, "Version",
                                                    std::to_string(version)));
}

HRESULT WriteGptDisplayName(std::string_view folder, std::string_view display_name) {
  return HresultFromWin32(
      files::WriteProfileString(files::JoinPath(folder, kGptIni), kGeneral, "displayName", display_name));
}

}  // namespace plat::gp
