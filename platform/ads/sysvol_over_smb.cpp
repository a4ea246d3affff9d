// Whoever uses the directory client (the console and its snap-ins, the Group Policy object,
// the tools) reaches the shares of the configured controllers that the share table does not
// map, their SYSVOL first, over SMB with the same credentials.
#include "platform/files/smb/smb_redirector.h"

namespace {

[[maybe_unused]] const bool installed = (plat::files::smb::InstallSmbRedirector(), true);

}  // namespace
