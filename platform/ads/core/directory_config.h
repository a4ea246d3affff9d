#pragma once
// Domains and domain controllers of the platform configuration ("platform.conf"):
//
//   [Domains]
//   corp.example = flat=CORP; controller=DC1; default=yes
//   [Controllers]
//   DC1 = domain=corp.example; backend=embedded; role=primary
//   DC2 = domain=corp.example; backend=ldap; uri=ldap://dc2.corp.example; role=backup
//   DC3 = domain=corp.example; backend=ldaps://dc3.corp.example; auth=simple;
//         account=CN=svc-gpo,CN=Users,DC=corp,DC=example; password-file=/etc/nimba/dc3.pw;
//         ca-file=/etc/nimba/corp-ca.pem; timeout=10
//
// A domain names its flat (NetBIOS) name and its default controller; "default=yes" marks the
// domain this machine belongs to (else the first domain listed). A controller names its
// domain, its backend ("embedded": the domain's directory file in the state folder; "ldap": a
// server at `uri`; "ldap://..." or "ldaps://..." in place of the backend names both) and its
// role (primary or backup). An LDAP controller also says how to authenticate ("auth": gssapi,
// the user's Kerberos ticket, by default; or simple, with "account" and "password-file"), how
// to protect the connection ("tls": starttls or none; ldaps:// is TLS from the start;
// "ca-file" the certificate authority to trust) and how long to wait for it ("timeout",
// seconds). The checks of these fields belong to the LDAP backend.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::files {
class PlatformConfig;
}

namespace plat::ads {

inline constexpr std::string_view kDomainsSection = "Domains";
inline constexpr std::string_view kControllersSection = "Controllers";

struct DomainConfig {
  std::string dns_name;  // corp.example
  std::string flat_name;   // CORP
  std::string controller;  // the default controller's name
  bool is_default = false;
};

struct ControllerConfig {
  std::string name;    // DC1
  std::string domain;  // corp.example
  std::string backend = "embedded";
  std::string uri;
  bool primary = true;
  // LDAP servers only; empty means the backend's default.
  std::string auth;
  std::string account;
  std::string password_file;
  std::string tls;
  std::string ca_file;
  std::string timeout;  // seconds, as written

  // "dc1.corp.example": the controller's DNS name.
  std::string DnsName() const;
};

class DirectoryConfig {
 public:
  // The current platform configuration.
  static DirectoryConfig Load();
  static DirectoryConfig From(const files::PlatformConfig& config);

  const std::vector<DomainConfig>& domains() const { return domains_; }
  const std::vector<ControllerConfig>& controllers() const { return controllers_; }

  // By DNS or flat name, without regard to case.
  const DomainConfig* FindDomain(std::string_view name) const;
  // By name ("DC1") or DNS name ("dc1.corp.example"), without regard to case.
  const ControllerConfig* FindController(std::string_view name) const;
  // The machine's own domain: the one marked default, else the first; nullptr when none.
  const DomainConfig* DefaultDomain() const;
  // The controller a server name reaches: a controller by name, or a domain's default
  // controller by the domain's name; nullptr when nothing of that name is configured.
  const ControllerConfig* ResolveServer(std::string_view server) const;

 private:
  std::vector<DomainConfig> domains_;
  std::vector<ControllerConfig> controllers_;
};

// Writes a domain or controller line into the configuration file. Returns a Win32 error.
std::uint32_t SaveDomain(const DomainConfig& domain);
std::uint32_t SaveController(const ControllerConfig& controller);

// True for a DNS domain name that is safe to use as a file name: labels of letters, digits
// and "-", separated by single dots.
bool IsValidDnsDomainName(std::string_view name);

// Where the embedded directory of a domain lives: <state folder>/directory/<domain>.sqlite.
// The name must pass IsValidDnsDomainName; the file name is lower case.
std::filesystem::path EmbeddedDirectoryFile(std::string_view dns_name);

}  // namespace plat::ads
