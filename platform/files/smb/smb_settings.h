#pragma once
// How to reach the shares of one controller: the server of its LDAP address, with the
// credentials of its LDAP settings (the user's Kerberos ticket, or the simple-bind account and
// its password file), within its time limit.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/ads/core/directory_config.h"
#include "platform/ads/ldap/ldap_settings.h"
#include "platform/ads/ldap/password_file.h"

namespace plat::files::smb {

struct SmbSettings {
  std::string controller;  // its name in the configuration
  std::string server;      // the host of its LDAP address
  ads::ldap::AuthKind auth = ads::ldap::AuthKind::kKerberos;
  std::string account;        // simple: as configured (a DN, user@realm or DOMAIN\user)
  std::string password_file;  // simple only
  std::string domain;         // the controller's DNS domain
  std::string flat_domain;    // its flat name, when configured
  std::chrono::seconds timeout{15};
  ads::ControllerConfig config;  // the controller's line, for its directory

  // Everything that makes two connections interchangeable (never the password).
  std::string Key() const;
};

// The settings of an LDAP controller; `error` says what to fix when they cannot be used
// (ERROR_BAD_CONFIGURATION). A controller of the embedded directory has no shares:
// ERROR_BAD_NETPATH.
std::uint32_t SmbSettingsFor(const ads::DirectoryConfig& config,
                             const ads::ControllerConfig& controller, SmbSettings* out,
                             std::string* error);

// The user, domain and password that an SMB logon of `settings` presents. Kerberos: the
// ticket in the user's credentials cache does the work, so no password is read. Simple: the
// password file is read (and refused, with `error` saying why, before anything is sent) and
// the account named as the server knows it: user@realm and DOMAIN\user as they stand, a DN
// by its sAMAccountName read through the controller's directory.
struct SmbLogon {
  std::string user;
  std::string domain;
  ads::ldap::Secret password;
};
std::uint32_t LogonFor(const SmbSettings& settings, SmbLogon* out, std::string* error);

inline constexpr std::uint32_t ERROR_BAD_CONFIGURATION = 1610;

}  // namespace plat::files::smb
