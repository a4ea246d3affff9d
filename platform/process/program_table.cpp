/*
 * Resolves a program named on a command line to a local executable. Bare names and paths in the
 * platform's system folder go to LookupTable. LookupTable checks the configured Programs entries
 * before the built-in table, comparing names without case and without a trailing .exe. The mapped
 * value is then found by LocateProgram: as an absolute path, beside the running executable, or
 * along PATH. Any other path is resolved and used directly when it exists and is executable.
 */
#include "platform/process/program_table.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/files/config.h"
#include "platform/files/local_io.h"
#include "platform/files/path.h"
#include "platform/files/special_folders.h"

namespace plat::process {
namespace {

struct BuiltIn {
  std::string_view name;
  std::string_view program;
};
// Consulted only after no configured entry matched the name.
constexpr BuiltIn kBuiltIns[] = {
    {"mmc", "mconsole"},
};

// The suffix is dropped only after at least one character, so MMC.EXE becomes MMC while .exe alone
// stays as it is.
std::string_view WithoutExe(std::string_view name) {
  if (name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".exe"))
    name.remove_suffix(4);
  return name;
}

bool IsExecutableFile(const std::filesystem::path& path) {
  struct stat st;
  // Directories and files without execute permission do not count.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Where a program named in the table lives.
std::uint32_t LocateProgram(const std::string& program, std::filesystem::path* local) {
  std::filesystem::path p(program);
  if (p.is_absolute()) {
    if (!IsExecutableFile(p)) return ERROR_FILE_NOT_FOUND;
    *local = p;
    return ERROR_SUCCESS;
  }
  std::error_code ec;
  // If the link cannot be read, the search skips the folder beside the running program.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && IsExecutableFile(self.parent_path() / p)) {
    *local = self.parent_path() / p;
    return ERROR_SUCCESS;
  }
  // A relative value containing a slash is tried only beside the running program, never along
  // PATH.
  if (program.find('/') != std::string::npos) return ERROR_FILE_NOT_FOUND;
  const char* path_env = std::getenv("PATH");
  std::string_view dirs = path_env ? path_env : "";
  while (!dirs.empty()) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    // Empty PATH entries are skipped rather than read as the current folder.
    if (dir.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(dir) / p;
    if (IsExecutableFile(candidate)) {
      *local = candidate;
      return ERROR_SUCCESS;
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

std::uint32_t LookupTable(std::string_view name, std::filesystem::path* local) {
  name = WithoutExe(name);
  auto config = files::PlatformConfig::Current();
  for (const auto& [key, value] : config->Entries(kProgramsSection))
    if (EqualsNoCase(WithoutExe(key), name) && !value.empty()) return LocateProgram(value, local);
  for (const BuiltIn& b : kBuiltIns)
    if (EqualsNoCase(b.name, name)) return LocateProgram(std::string(b.program), local);
  return ERROR_FILE_NOT_FOUND;
}

bool InSystemFolder(const std::filesystem::path& path) {
  std::string system;
  if (files::GetSystemFolder(&system) != ERROR_SUCCESS) return false;
  std::error_code ec;
  // Compares folder identity rather than spelling; any error, such as a missing parent, gives
  // false.
  return std::filesystem::equivalent(path.parent_path(), system, ec);
}

}  // namespace

std::uint32_t FindProgram(std::string_view program, std::filesystem::path* local) {
  if (program.empty()) return ERROR_FILE_NOT_FOUND;
  // A name without separators is found only through the tables, never in the working folder.
  if (program.find_first_of("\\/") == std::string_view::npos) return LookupTable(program, local);
  files::LocalPath p;
  if (std::uint32_t err = files::ResolvePath(program, &p); err != ERROR_SUCCESS) return err;
  // System-folder programs go to the table under the name as given, even when no such file exists.
  if (InSystemFolder(p.path)) return LookupTable(p.given_name, local);
  if (!p.exists) return files::MissingError(p);
  // An existing file that cannot be executed is refused rather than reported as not found.
  if (!IsExecutableFile(p.path)) return ERROR_ACCESS_DENIED;
  *local = p.path;
  return ERROR_SUCCESS;
}

}  // namespace plat::process
