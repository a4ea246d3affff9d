#pragma once
// The redirector of the files layer (platform/files/redirector.h) for the controllers of the
// platform configuration: "\\host\share" where host names a controller (DC1,
// dc1.corp.example) or a domain (corp.example, CORP, served by its controller) whose backend is
// an LDAP server is that share on the server over SMB. One SmbShare, and so one connection,
// per controller and share, kept for the life of the process.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/files/redirector.h"
#include "platform/files/smb/smb_share.h"

namespace plat::files::smb {

class SmbRedirector final : public Redirector {
 public:
  std::uint32_t OpenShare(std::string_view host, std::string_view share,
                          std::shared_ptr<RemoteShare>* out) override;

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<SmbShare>> shares_;
};

// Installs an SmbRedirector into the files layer once; later calls keep it.
void InstallSmbRedirector();

}  // namespace plat::files::smb
