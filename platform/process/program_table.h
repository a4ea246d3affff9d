#pragma once
// Which local program runs for a program named on a command line. Programs of the platform's
// system folder (and bare names) are looked up in the [Programs] section of the platform
// configuration, then in the built-in table; names compare without regard to case, with or
// without ".exe":
//   [Programs]
//   mmc = mconsole
// A value that is an absolute path is used as it is; a bare name is looked for beside the
// running program, then along PATH. Any other path on a command line names a local program
// directly. A program found nowhere gives ERROR_FILE_NOT_FOUND.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace plat::process {

inline constexpr std::string_view kProgramsSection = "Programs";

std::uint32_t FindProgram(std::string_view program, std::filesystem::path* local);

}  // namespace plat::process
