/*
 * Decides whether a platform path lies on a redirected share and, if it does, opens that share
 * through the redirector installed for the whole process. The installed redirector is a shared
 * pointer guarded by a mutex. Readers take a copy, so a redirector swapped out during a call stays
 * alive until they finish. ComparableLocation builds on Redirected to give one location to every
 * name of the same file.
 */
#include "platform/files/redirector.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/files/config.h"
#include "platform/files/path.h"
#include "platform/files/share_table.h"

namespace plat::files {
namespace {

std::mutex& InstalledMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Redirector>& Installed() {
  static std::shared_ptr<Redirector> redirector;
  return redirector;
}

std::shared_ptr<Redirector> CurrentRedirector() {
  std::lock_guard lock(InstalledMutex());
  return Installed();
}

}  // namespace

std::shared_ptr<Redirector> InstallRedirector(std::shared_ptr<Redirector> redirector) {
  std::lock_guard lock(InstalledMutex());
  // The previous redirector is returned, and installing null turns redirection off.
  std::swap(Installed(), redirector);
  return redirector;
}

bool Redirected(std::string_view platform_path, RemotePath* out) {
  *out = RemotePath{};
  if (!IsSharePath(platform_path)) return false;
  std::shared_ptr<Redirector> redirector = CurrentRedirector();
  if (!redirector) return false;
  UncPath unc;
  const std::uint32_t parse_error = ParseUncPath(platform_path, &unc);
  if (unc.share.empty()) return false;  // "\\host" alone names no share
  // The share table comes first: a mapped share is a local folder.
  std::filesystem::path mapped;
  if (LookupShare(*PlatformConfig::Current(), unc.host, unc.share, &mapped) == ERROR_SUCCESS)
    return false;
  std::shared_ptr<RemoteShare> share;
  const std::uint32_t open_error = redirector->OpenShare(unc.host, unc.share, &share);
  // An unknown host is not redirected, so callers fall back to the local path.
  if (open_error == ERROR_BAD_NETPATH) return false;
  out->share_key = ToLower("\\\\" + unc.host + "\\" + unc.share);
  // A parse error still returns true while a share name was found, and an open that succeeds
  // without a share object gives ERROR_BAD_NET_NAME.
  out->error = parse_error != ERROR_SUCCESS ? parse_error : open_error;
  if (out->error == ERROR_SUCCESS && !share) out->error = ERROR_BAD_NET_NAME;
  if (out->error == ERROR_SUCCESS) {
    out->share = std::move(share);
    out->names = std::move(unc.names);
  }
  return true;
}

std::filesystem::path ComparableLocation(std::string_view platform_path) {
  RemotePath remote;
  if (Redirected(platform_path, &remote)) {
    if (remote.error != ERROR_SUCCESS) return {};
    // One share object serves every name of the share; a share compares names as the server
    // does, without regard to case.
    char identity[32];
    std::snprintf(identity, sizeof identity, "%p", static_cast<const void*>(remote.share.get()));
    std::filesystem::path location = std::filesystem::path("//") / "smb" / identity;
    for (const std::string& name : remote.names) location /= ToLower(name);
    return location;
  }
  LocalPath local;
  if (ResolvePath(platform_path, &local) != ERROR_SUCCESS) return {};
  std::error_code ec;
  // weakly_canonical resolves the part of the path that exists and appends the rest, so files not
  // yet created still compare; an error gives an empty path.
  std::filesystem::path real = std::filesystem::weakly_canonical(local.path, ec);
  return ec ? std::filesystem::path() : real;
}

}  // namespace plat::files
