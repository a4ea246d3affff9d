#pragma once
// The file functions of file_ops.h for paths on redirected shares (redirector.h), and copies
// and moves between two places of which at least one is on such a share. Each returns a Win32
// error with the meaning file_ops.h gives it; a RemotePath that carries an error gives that.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/redirector.h"

namespace plat::files {

std::uint32_t RemoteGetInfo(const RemotePath& path, FileInfo* info);
std::uint32_t RemoteSetAttributes(const RemotePath& path, std::uint32_t attributes);
std::uint32_t RemoteCreateFolder(const RemotePath& path);
std::uint32_t RemoteRemoveFolder(const RemotePath& path);
std::uint32_t RemoteDeleteFile(const RemotePath& path);
std::uint32_t RemoteReadFile(const RemotePath& path, std::string* bytes);
std::uint32_t RemoteWriteFile(const RemotePath& path, std::string_view bytes);
// The entries of the folder whose names match `pattern` (wildcard.h), unsorted.
std::uint32_t RemoteList(const RemotePath& folder, std::string_view pattern,
                         std::vector<FileInfo>* entries);
std::uint32_t RemoteGetSecurity(const RemotePath& path, std::uint32_t info,
                                sec::SecurityDescriptor* sd);
std::uint32_t RemoteSetSecurity(const RemotePath& path, std::uint32_t info,
                                const sec::SecurityDescriptor& sd);

// CopyFile and MoveFile where `from` or `to` (or both) is redirected. A move within one share
// is the server's rename; any other move carries a file over (content, times, read-only) and
// deletes the source, and refuses folders with ERROR_NOT_SUPPORTED.
std::uint32_t CopyFileAcross(std::string_view from, std::string_view to, bool fail_if_exists);
std::uint32_t MoveFileAcross(std::string_view from, const RemotePath& remote_from,
                             std::string_view to, const RemotePath& remote_to,
                             bool replace_existing);

}  // namespace plat::files
