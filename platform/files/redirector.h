#pragma once
// Shares of other machines. A UNC path "\\host\share\rest" resolves in this order:
//  1. the share table (share_table.h) maps \\host\share to a local folder: the local file;
//  2. else an installed redirector serves the host (the SMB client of platform/files/smb
//     serves the controllers and domains of the platform configuration): the file on the share;
//  3. else ERROR_BAD_NETPATH (ERROR_BAD_NET_NAME for a host the share table knows).
// The file functions (file_ops.h, find_files.h, profile.h, file_security.h) take both kinds of
// path alike; a redirected share applies the server's own rules (case, locks, permissions).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_ops.h"
#include "platform/security/security_descriptor.h"

namespace plat::files {

// The names of a path below its share's root, each one valid, "." and ".." applied; empty for
// the root itself.
using ShareNames = std::vector<std::string>;

// One share of one server. Each call returns a Win32 error with the meaning the function of
// file_ops.h (or file_security.h) that it serves gives it; a server that does not answer within
// its time limit gives ERROR_TIMEOUT, and the next call connects again.
class RemoteShare {
 public:
  virtual ~RemoteShare() = default;

  virtual std::uint32_t GetInfo(const ShareNames& path, FileInfo* info) = 0;
  virtual std::uint32_t SetReadOnly(const ShareNames& path, bool read_only) = 0;
  // Last access and last write times.
  virtual std::uint32_t SetTimes(const ShareNames& path, const FileInfo& times) = 0;
  virtual std::uint32_t CreateFolder(const ShareNames& path) = 0;
  virtual std::uint32_t RemoveFolder(const ShareNames& path) = 0;
  virtual std::uint32_t DeleteFile(const ShareNames& path) = 0;
  virtual std::uint32_t Rename(const ShareNames& from, const ShareNames& to,
                               bool replace_existing) = 0;
  virtual std::uint32_t ReadFile(const ShareNames& path, std::string* bytes) = 0;
  // Creates or replaces the file whole: on failure the old file is untouched.
  virtual std::uint32_t WriteFile(const ShareNames& path, std::string_view bytes) = 0;
  // The entries of a folder, "." and ".." left out, in the server's order.
  virtual std::uint32_t List(const ShareNames& folder, std::vector<FileInfo>* entries) = 0;
  // The security descriptor the server enforces, the parts named by `info`.
  virtual std::uint32_t GetSecurity(const ShareNames& path, std::uint32_t info,
                                    sec::SecurityDescriptor* sd) = 0;
  virtual std::uint32_t SetSecurity(const ShareNames& path, std::uint32_t info,
                                    const sec::SecurityDescriptor& sd) = 0;
};

class Redirector {
 public:
  virtual ~Redirector() = default;
  // The share \\host\share, or ERROR_BAD_NETPATH when the host is none of this redirector's
  // servers. Opening sends nothing: a share connects on its first call.
  virtual std::uint32_t OpenShare(std::string_view host, std::string_view share,
                                  std::shared_ptr<RemoteShare>* out) = 0;
};

// Installs the process's redirector (nullptr removes it). The previous one is returned.
std::shared_ptr<Redirector> InstallRedirector(std::shared_ptr<Redirector> redirector);

// A platform path on a redirected share.
struct RemotePath {
  std::shared_ptr<RemoteShare> share;
  ShareNames names;
  std::string share_key;  // "\\host\share" in lower case: equal for paths on one share
  std::uint32_t error = 0;  // the path is on a redirected share but cannot be used
};

// Whether the path leads to a redirected share (step 2 above). When it does, `out` holds the
// share and the names, or the error that the path itself gives (an invalid name, ".." above
// the share's root).
bool Redirected(std::string_view platform_path, RemotePath* out);

// Where a path leads, in a form that two paths can be compared by, component by component:
// equal for one place, whatever host name of a server, letter case on a share, ".." or symbolic
// link led there; a path that does not exist yet by its name. Empty when the path leads nowhere.
std::filesystem::path ComparableLocation(std::string_view platform_path);

}  // namespace plat::files
