#pragma once
// One connection to an LDAP server, bound as the settings say. A connection that broke (the
// server went away or stopped answering) is dropped; the next Ensure connects afresh.
#include <ldap.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/ldap/ldap_settings.h"
#include "platform/ads/ldap/password_file.h"
#include "platform/ads/ldap/watchdog.h"
#include "platform/base/status.h"

namespace plat::ads::ldap {

class Connection {
 public:
  explicit Connection(LdapSettings settings) : settings_(std::move(settings)) {}
  ~Connection() { Drop(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A live, bound connection: the current one, or a new one. On failure the status says why
  // and LastErrorMessage() says it in words.
  HRESULT Ensure();
  LDAP* handle() const { return ld_; }
  // Counts connections made; a paged search is valid only on the connection it started on.
  std::uint64_t generation() const { return generation_; }
  const LdapSettings& settings() const { return settings_; }
  // The time limit of one request.
  timeval Timeout() const { return {static_cast<time_t>(settings_.timeout.count()), 0}; }

  // Watches one request (connecting included) so that it ends soon after the time limit even
  // where libldap itself would wait on.
  std::unique_ptr<Watchdog::Watch> Watch() {
    return std::make_unique<Watchdog::Watch>(
        watchdog_, std::chrono::milliseconds(settings_.timeout) + std::chrono::seconds(1));
  }

  // The status of a failed request (`code` from libldap), with its message recorded; the
  // connection is dropped when the failure means it can no longer be trusted. A request the
  // watch cut short is a timeout.
  HRESULT Failure(int code, std::string_view what, const Watchdog::Watch* watch = nullptr);
  void Drop();

 private:
  HRESULT Connect();
  HRESULT StartTls();
  HRESULT BindSimple(const Secret& password);
  HRESULT BindKerberos();

  LdapSettings settings_;
  LDAP* ld_ = nullptr;
  Watchdog watchdog_;
  ldap_conncb socket_watch_{};  // libldap keeps a pointer to it for the handle's life
  std::uint64_t generation_ = 0;
};

}  // namespace plat::ads::ldap
