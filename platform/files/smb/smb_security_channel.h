#pragma once
// Security descriptors of the files of one share, read and written whole through the server.
//
// Samba's C client library offers descriptors only as text attributes, and on the way it sorts
// the ACEs, merges equal ones, and drops the DACL's protection and the object types of object
// ACEs: what it would write back is not what was read. Its Python binding (python3-samba)
// carries the binary descriptor as it is, so the channel runs a small helper program on it,
// one per share, started on first use and kept for later calls. The logon reaches the helper
// through its standard input, never its command line or environment; the controller's time
// limit bounds each request, and a helper that overruns it is ended and started again on the
// next call.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/redirector.h"
#include "platform/files/smb/smb_settings.h"

namespace plat::files::smb {

class SmbSecurityChannel {
 public:
  SmbSecurityChannel(const SmbSettings& settings, std::string share);
  ~SmbSecurityChannel();
  SmbSecurityChannel(const SmbSecurityChannel&) = delete;
  SmbSecurityChannel& operator=(const SmbSecurityChannel&) = delete;

  // Whether the helper can run here at all (Python and Samba's binding installed). Without it
  // Get and Set give ERROR_NOT_SUPPORTED.
  bool Available() const;

  // The parts named by `info` (security_info bits) in the binary self-relative form.
  std::uint32_t Get(const ShareNames& path, std::uint32_t info, std::vector<std::uint8_t>* sd);
  // Writes the parts named by `info`; the DACL protected or not as the descriptor says.
  std::uint32_t Set(const ShareNames& path, std::uint32_t info,
                    const std::vector<std::uint8_t>& sd);

 private:
  std::uint32_t Start();
  void Stop();
  // Sends one request line and waits for its answer line within `limit_ms`.
  std::uint32_t Exchange(const std::string& request, std::string* reply, int limit_ms);

  const SmbSettings settings_;
  const std::string share_;
  pid_t pid_ = -1;
  int socket_ = -1;
  std::string pending_;  // read past the last answer
};

}  // namespace plat::files::smb
