#pragma once
// The Samba domain controller the integration tests run against (scripts/samba-dc up DIR;
// NIMBA_SAMBA_DC=DIR), and platform configurations that reach it in each supported way.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ads/core/backend.h"
#include "platform/security/security_descriptor.h"
#include "tests/support/temp_dir.h"

namespace nimba::integration {

inline constexpr const char* kDomain = "corp.example";
inline constexpr const char* kFlat = "CORP";
inline constexpr const char* kServer = "DC1";
inline constexpr const char* kDomainDn = "DC=corp,DC=example";
inline constexpr const char* kAdministratorDn = "CN=Administrator,CN=Users,DC=corp,DC=example";

// The controller's folder; empty when NIMBA_SAMBA_DC is not set.
std::filesystem::path SambaDcFolder();
// Its SYSVOL share's folder (holding corp.example/Policies).
std::filesystem::path SambaSysvol();
// The GUIDs of the GPOs the seed made: "Sales Desktop", then "Engineering Tools".
std::vector<std::string> SeededGpos();
std::string PasswordFile();  // owner-only, the administrator's password
std::string CaFile();

// This machine's host name, which resolves to loopback: how Kerberos reaches the controller
// (Samba's client refuses Kerberos to "localhost").
std::string MachineName();

enum class Access {
  kKerberos,        // ldap://<this machine>, the administrator's ticket (the default)
  kKerberosStartTls,  // the same inside StartTLS
  kSimpleStartTls,  // ldap://127.0.0.1, simple bind after StartTLS with our CA
  kLdaps,           // ldaps://127.0.0.1, simple bind
  kSimplePlain,     // ldap://127.0.0.1, simple bind without TLS (tls=none)
};

// Writes platform.conf of the current NIMBA_HOME: domain corp.example whose controller DC1 is
// the Samba controller reached as `access` says; its SYSVOL (\\corp.example\sysvol) is reached
// over SMB with the same credentials. `password_file` overrides the password file.
void ConfigureController(Access access, const std::string& password_file = "");

// Runs a command (argv, no shell, empty standard input) and returns what it printed on
// standard output (and standard error with `with_errors`); `status` gets its exit status.
std::string RunTool(const std::vector<std::string>& argv, int* status = nullptr,
                    bool with_errors = false);

// samba-tool with the controller's smb.conf, as the administrator with the Kerberos ticket (a
// "-H" naming ldap://<this machine> is added for the subcommands that take one); what it
// printed, both streams.
std::string SambaTool(std::vector<std::string> args, bool with_url, int* status);

// ldbsearch on the controller's own database: the LDIF it prints.
std::string Ldbsearch(const std::string& base, const std::string& scope, const std::string& filter,
                      const std::vector<std::string>& attributes);
// The entries ldbsearch gives (each ldbsearch opens the database: ask for several attributes
// or objects at once where a test can).
std::vector<plat::ads::Entry> SambaSearch(const std::string& base, const std::string& scope,
                                          const std::string& filter,
                                          const std::vector<std::string>& attributes);
// The object `dn` with the attributes named; an entry without a DN when there is no such object.
plat::ads::Entry SambaEntry(const std::string& dn, const std::vector<std::string>& attributes);
// The values of one attribute of the object `dn` (none when the object or the attribute is
// missing).
std::vector<std::string> SambaValues(const std::string& dn, const std::string& attribute);
// The object's descriptor as ldbsearch prints it: owner, group and DACL (the SACL left out).
plat::sec::SecurityDescriptor SambaDescriptor(const std::string& dn);

// A test folder with NIMBA_HOME pointed at it and the controller configured.
class SambaHome {
 public:
  explicit SambaHome(Access access = Access::kKerberos) { ConfigureController(access); }
  const std::filesystem::path& path() const { return home_.path(); }

 private:
  nimba::test::ScopedNimbaHome home_;
};

}  // namespace nimba::integration

// Skips the test when no controller is configured (running the program by hand).
#define REQUIRE_SAMBA_DC()                                                      \
  do {                                                                          \
    if (::nimba::integration::SambaDcFolder().empty())                          \
      GTEST_SKIP() << "NIMBA_SAMBA_DC is not set; run tests/integration/run";   \
  } while (0)
