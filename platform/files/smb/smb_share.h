#pragma once
// One share of one controller over SMB (2.02 or later; signing and encryption as the server
// requires), with Samba's client library. The share keeps one library context, and so one
// connection, for all its calls; a call that finds the connection gone, or that the server does
// not answer within the controller's time limit, drops it, and the next call connects again.
// The logon is made on the first call: the password file is read then (and refused before
// anything is sent when anyone but its owner may read it).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files/redirector.h"
#include "platform/files/smb/smb_security_channel.h"
#include "platform/files/smb/smb_settings.h"

struct _SMBCCTX;

namespace plat::files::smb {

class SmbShare final : public RemoteShare {
 public:
  SmbShare(SmbSettings settings, std::string share);
  ~SmbShare() override;
  SmbShare(const SmbShare&) = delete;
  SmbShare& operator=(const SmbShare&) = delete;

  std::uint32_t GetInfo(const ShareNames& path, FileInfo* info) override;
  std::uint32_t SetReadOnly(const ShareNames& path, bool read_only) override;
  std::uint32_t SetTimes(const ShareNames& path, const FileInfo& times) override;
  std::uint32_t CreateFolder(const ShareNames& path) override;
  std::uint32_t RemoveFolder(const ShareNames& path) override;
  std::uint32_t DeleteFile(const ShareNames& path) override;
  std::uint32_t Rename(const ShareNames& from, const ShareNames& to,
                       bool replace_existing) override;
  std::uint32_t ReadFile(const ShareNames& path, std::string* bytes) override;
  std::uint32_t WriteFile(const ShareNames& path, std::string_view bytes) override;
  std::uint32_t List(const ShareNames& folder, std::vector<FileInfo>* entries) override;
  std::uint32_t GetSecurity(const ShareNames& path, std::uint32_t info,
                            sec::SecurityDescriptor* sd) override;
  std::uint32_t SetSecurity(const ShareNames& path, std::uint32_t info,
                            const sec::SecurityDescriptor& sd) override;

  // Connections made so far (a benchmark's and a test's view of the reuse).
  std::uint64_t connections() const { return connections_; }

 private:
  // The connected context, connecting (and logging on) when there is none.
  std::uint32_t Connect();
  void Drop();
  // The error of a failed library call from its errno; drops the connection when the failure
  // means it is gone.
  std::uint32_t Failure(int err);
  // ENOENT does not tell a missing file from a missing folder above it: the folder is looked at.
  std::uint32_t MissingError(const ShareNames& path);
  std::uint32_t StatLocked(const ShareNames& path, FileInfo* info);
  std::uint32_t ReadLocked(const ShareNames& path, std::string* bytes);
  std::uint32_t WriteNewLocked(const ShareNames& path, std::string_view bytes);
  std::string Url(const ShareNames& path) const;

  static void Authenticate(_SMBCCTX* context, const char* server, const char* share,
                           char* workgroup, int workgroup_size, char* user, int user_size,
                           char* password, int password_size);

  const SmbSettings settings_;
  const std::string share_;
  std::mutex mutex_;
  _SMBCCTX* context_ = nullptr;
  // Contexts whose connection was lost. Freeing one says goodbye to the server, which would
  // wait out the time limit again while it does not answer: they go once a new connection
  // has been made (or with the share).
  std::vector<_SMBCCTX*> dropped_;
  SmbLogon logon_;
  std::uint64_t connections_ = 0;
  std::unique_ptr<SmbSecurityChannel> security_;  // started on the first security call
};

// The last failure's explanation on this thread, in words (never a password): what the
// Win32 error of a call leaves out, such as why a password file was refused.
std::string LastSmbErrorMessage();
void SetLastSmbErrorMessage(std::string message);

}  // namespace plat::files::smb
