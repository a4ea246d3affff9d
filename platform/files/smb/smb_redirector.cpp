/*
 * Maps a host name to a controller of the directory configuration and derives that controller's
 * SMB settings. It then hands out one shared SmbShare per settings key and lower-cased share name,
 * created on first request and kept in the map.
 */
#include "platform/files/smb/smb_redirector.h"

#include "platform/ads/core/directory_config.h"
#include "platform/base/status.h"
#include "platform/base/text.h"

namespace plat::files::smb {

std::uint32_t SmbRedirector::OpenShare(std::string_view host, std::string_view share,
                                       std::shared_ptr<RemoteShare>* out) {
  out->reset();
  const ads::DirectoryConfig config = ads::DirectoryConfig::Load();
  const ads::ControllerConfig* controller = config.ResolveServer(host);
  if (!controller) return ERROR_BAD_NETPATH;
  SmbSettings settings;
  std::string why;
  if (std::uint32_t err = SmbSettingsFor(config, *controller, &settings, &why);
      err != ERROR_SUCCESS) {
    if (!why.empty()) SetLastSmbErrorMessage(why);
    return err;
  }
  // The key comes from the resolved controller's settings, not from the host as written. So
  // \\DC1\netlogon and \\corp.example\NETLOGON reach the same object.
  const std::string key = settings.Key() + "|" + ToLower(share);
  std::lock_guard lock(mutex_);
  std::shared_ptr<SmbShare>& found = shares_[key];
  if (!found) found = std::make_shared<SmbShare>(std::move(settings), std::string(share));
  *out = found;
  return ERROR_SUCCESS;
}

void InstallSmbRedirector() {
  static std::once_flag once;
  std::call_once(once, [] { InstallRedirector(std::make_shared<SmbRedirector>()); });
}

}  // namespace plat::files::smb
