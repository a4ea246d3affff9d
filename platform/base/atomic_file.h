#pragma once
// Replacing a file so that a crash or a full disk never leaves half of it: the new content goes
// to a temporary file beside the target, is flushed to disk, and is then renamed over it.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace plat {

// Returns a Win32 error number (0 on success). On failure the old file is untouched.
// The new file keeps the permission bits, the user extended attributes (where file security
// keeps a file's own descriptor) and a Samba server's "security.NTACL" of the file it replaces;
// a new file gets `new_file_mode`. Permission bits only: never the set-user-id, set-group-id or
// sticky bit, which the kernel would have cleared on a write of the old file's content too.
std::uint32_t WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                  unsigned new_file_mode = 0644);

}  // namespace plat
