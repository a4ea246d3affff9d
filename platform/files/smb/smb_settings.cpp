/*
 * Turns a controller's LDAP settings into SMB settings, and those into the logon the SMB client
 * uses. SmbSettingsFor copies the server, authentication, account, password file and time limit,
 * and adds the DNS and flat domain names. LogonFor then reads the password and splits the account
 * into user and domain, asking the directory for the account name when the account is a DN.
 */
#include "platform/files/smb/smb_settings.h"

#include <pwd.h>
#include <unistd.h>

#include <memory>

#include "platform/ads/ldap/ldap_backend.h"
#include "platform/base/status.h"
#include "platform/base/text.h"

namespace plat::files::smb {
namespace {

// The account name of the user running this program.
std::string LocalUserName() {
  // A user id with no passwd entry falls back to "nobody".
  if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
  return "nobody";
}

// A DN: "CN=...,DC=...".
bool IsDistinguishedName(std::string_view account) {
  // Any '=' counts, and such an account is looked up as a directory entry rather than split.
  return account.find('=') != std::string_view::npos;
}

std::uint32_t AccountOfDn(const SmbSettings& settings, SmbLogon* out, std::string* error) {
  std::shared_ptr<ads::Backend> backend;
  HRESULT hr = ads::ldap::OpenLdapBackend(settings.config, &backend);
  ads::Entry entry;
  if (SUCCEEDED(hr)) hr = backend->Read(settings.account, {"sAMAccountName"}, &entry);
  const std::string* name = SUCCEEDED(hr) ? entry.First("sAMAccountName") : nullptr;
  // A read that succeeds without a sAMAccountName keeps code 0 and so gives ERROR_NO_SUCH_USER; so
  // does a failed HRESULT that maps to success.
  if (!name) {
    *error = "controller " + settings.controller + ": cannot read the account name of " +
             settings.account + " for SMB (" + FormatStatus(FAILED(hr) ? hr : E_FAIL) +
             "); name it as user@realm in account=";
    const std::uint32_t code = FAILED(hr) ? Win32FromHresult(hr) : 0;
    return code != ERROR_SUCCESS ? code : ERROR_NO_SUCH_USER;
  }
  out->user = *name;
  out->domain = settings.flat_domain.empty() ? settings.domain : settings.flat_domain;
  return ERROR_SUCCESS;
}

}  // namespace

// Every field that affects the connection is in the key, so shares opened under different logons
// or time limits never share one object.
std::string SmbSettings::Key() const {
  return controller + "|" + server + "|" + std::to_string(static_cast<int>(auth)) + "|" +
         account + "|" + password_file + "|" + std::to_string(timeout.count());
}

std::uint32_t SmbSettingsFor(const ads::DirectoryConfig& config,
                             const ads::ControllerConfig& controller, SmbSettings* out,
                             std::string* error) {
  // A backend other than LDAP, such as an embedded directory, has no shares; ERROR_BAD_NETPATH
  // sends the path on to the last step of resolution.
  if (!EqualsNoCase(controller.backend, "ldap")) return ERROR_BAD_NETPATH;
  ads::ldap::LdapSettings ldap;
  if (FAILED(ads::ldap::SettingsFor(controller, &ldap, error))) return ERROR_BAD_CONFIGURATION;
  SmbSettings settings;
  settings.controller = controller.name;
  settings.server = ldap.host;
  settings.auth = ldap.auth;
  settings.account = ldap.account;
  settings.password_file = ldap.password_file;
  settings.timeout = ldap.timeout;
  settings.domain = controller.domain;
  if (const ads::DomainConfig* domain = config.FindDomain(controller.domain))
    settings.flat_domain = domain->flat_name;
  settings.config = controller;
  *out = std::move(settings);
  return ERROR_SUCCESS;
}

std::uint32_t LogonFor(const SmbSettings& settings, SmbLogon* out, std::string* error) {
  *out = SmbLogon{};
  if (settings.auth == ads::ldap::AuthKind::kKerberos) {
    // The ticket names the user; the library wants a name all the same.
    out->user = LocalUserName();
    out->domain = settings.domain;
    return ERROR_SUCCESS;
  }
  // The password first: a file anyone else may read is refused before anything is sent.
  if (HRESULT hr = ads::ldap::ReadPasswordFile(settings.password_file, &out->password, error);
      FAILED(hr)) {
    *error = "controller " + settings.controller + ": " + *error;
    return Win32FromHresult(hr);
  }
  const std::string& account = settings.account;
  if (IsDistinguishedName(account)) return AccountOfDn(settings, out, error);
  if (const std::size_t slash = account.find('\\'); slash != std::string::npos) {
    out->domain = account.substr(0, slash);
    out->user = account.substr(slash + 1);
  } else {
    out->user = account;  // user@realm: the server finds the realm in the name itself
  }
  return ERROR_SUCCESS;
}

}  // namespace plat::files::smb
