/*
 * Gives the program's temp and system folders under StateFolder(), creating them on first use, and
 * the file path of the module that holds an address. Every result passes through Finish.
 */
#include "platform/files/special_folders.h"

#include <cerrno>
#include <dlfcn.h>
#include <filesystem>
#include <sys/auxv.h>

#include "platform/base/state.h"
#include "platform/base/status.h"
#include "platform/files/local_io.h"

namespace plat::files {
namespace {

// Permissions are set only when create_directories made something, so an existing folder keeps its
// own; the path must end up a folder, otherwise ERROR_PATH_NOT_FOUND.
std::uint32_t EnsureFolder(const std::filesystem::path& folder, std::filesystem::perms perms) {
  std::error_code ec;
  if (std::filesystem::create_directories(folder, ec))
    std::filesystem::permissions(folder, perms, ec);
  if (ec) return Win32FromErrno(ec.value());
  return std::filesystem::is_directory(folder, ec) ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
}

}  // namespace

// Private to the owner, and returned with a trailing slash, unlike the system folder.
std::uint32_t GetTempFolder(std::string* path) {
  const std::filesystem::path folder = StateFolder() / "temp";
  if (std::uint32_t err = EnsureFolder(folder, std::filesystem::perms::owner_all);
      err != ERROR_SUCCESS)
    return Finish(err);
  *path = folder.string() + "/";
  return Finish(ERROR_SUCCESS);
}

std::uint32_t GetSystemFolder(std::string* path) {
  const std::filesystem::path folder = StateFolder() / "system";
  using std::filesystem::perms;
  // Owner full access, group and others read and enter: 0755.
  if (std::uint32_t err = EnsureFolder(folder, perms::owner_all | perms::group_read |
                                                   perms::group_exec | perms::others_read |
                                                   perms::others_exec);
      err != ERROR_SUCCESS)
    return Finish(err);
  *path = folder.string();
  return Finish(ERROR_SUCCESS);
}

std::uint32_t GetModuleFilePath(const void* address, std::string* path) {
  Dl_info info{};
  if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
    return Finish(ERROR_MOD_NOT_FOUND);
  std::error_code ec;
  std::filesystem::path file = info.dli_fname;
  // The main program is reported by the name it was started with (maybe relative, maybe found
  // through PATH); the kernel knows its real file.
  Dl_info main_info{};
  // AT_PHDR points into the main program's headers, so matching load bases show that address lies
  // in the main program.
  const void* main_headers = reinterpret_cast<const void*>(::getauxval(AT_PHDR));
  if (::dladdr(main_headers, &main_info) != 0 && main_info.dli_fbase == info.dli_fbase) {
    file = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return Finish(ERROR_MOD_NOT_FOUND);
  }
  // weakly_canonical resolves what exists of the path; when it fails, the uncanonical name is
  // returned.
  std::filesystem::path full = std::filesystem::weakly_canonical(file, ec);
  *path = (ec ? file : full).string();
  return Finish(ERROR_SUCCESS);
}

}  // namespace plat::files
