#pragma once
// How to reach and authenticate to one LDAP controller, checked and completed from its line in
// the platform configuration.
#include <chrono>
#include <string>

#include "platform/ads/core/directory_config.h"
#include "platform/base/status.h"

namespace plat::ads::ldap {

enum class AuthKind { kKerberos, kSimple };
enum class Transport { kPlain, kStartTls, kLdaps };

struct LdapSettings {
  std::string host;  // a DNS name or an address; IPv6 addresses without brackets
  int port = 389;
  Transport transport = Transport::kPlain;
  AuthKind auth = AuthKind::kKerberos;
  std::string account;        // simple bind only
  std::string password_file;  // simple bind only
  std::string ca_file;        // empty: the system's trusted authorities
  std::chrono::seconds timeout{15};

  // "ldap://host:port" or "ldaps://host:port", as libldap takes it.
  std::string Uri() const;
  // Everything that makes two connections interchangeable (never the password itself).
  std::string Key() const;
};

// The status of a controller line that cannot be used as it stands.
inline constexpr std::uint32_t kErrorBadConfiguration = 1610;
inline constexpr HRESULT kStatusBadConfiguration = HresultFromWin32(kErrorBadConfiguration);

// Reads the LDAP fields of a controller. Defaults: Kerberos; StartTLS for a simple bind to an
// ldap:// server; no TLS for Kerberos (its own signing and sealing protect the connection);
// 15 s. A simple bind travels without TLS only when the line says "tls=none". Anything that
// does not parse, or a simple bind without account or password file, is
// kStatusBadConfiguration with `error` saying what to fix.
HRESULT SettingsFor(const ControllerConfig& controller, LdapSettings* out, std::string* error);

}  // namespace plat::ads::ldap
