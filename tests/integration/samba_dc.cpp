/*
 * Finds the Samba controller's folder through NIMBA_SAMBA_DC and derives from it the SYSVOL path,
 * the seeded GPO list, and the password and CA files. It writes the platform's domain and
 * controller configuration for one Access mode. It reads Samba's state back by running external
 * programs. RunTool forks a command and captures its output through a pipe; SambaTool and
 * Ldbsearch build argument lists on top of it. SambaSearch parses ldbsearch's LDIF into entries,
 * which SambaEntry and SambaValues narrow to one object and one attribute, and SambaDescriptor
 * parses the stored descriptor text.
 */
#include "tests/integration/samba_dc.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/ads/core/dn.h"
#include "platform/ads/core/directory_config.h"
#include "platform/files/config.h"
#include "platform/security/sddl.h"
#include "tools/nimba-dir/ldif.h"

namespace nimba::integration {

std::filesystem::path SambaDcFolder() {
  // An unset variable gives an empty path, which REQUIRE_SAMBA_DC takes to mean no controller;
  // every path derived from it is then relative.
  const char* dir = std::getenv("NIMBA_SAMBA_DC");
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

std::filesystem::path SambaSysvol() { return SambaDcFolder() / "state" / "sysvol"; }

std::vector<std::string> SeededGpos() {
  std::ifstream in(SambaDcFolder() / "seeded-gpos");
  std::vector<std::string> guids;
  // Blank lines, such as a trailing one, are skipped; a missing file gives an empty list.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) guids.push_back(line);
  return guids;
}

std::string PasswordFile() { return (SambaDcFolder() / "admin.pw").string(); }
std::string CaFile() { return (SambaDcFolder() / "tls" / "ca.pem").string(); }

void ConfigureController(Access access, const std::string& password_file) {
  plat::ads::DomainConfig domain{kDomain, kFlat, kServer, true};
  plat::ads::SaveDomain(domain);
  plat::ads::ControllerConfig controller;
  controller.name = kServer;
  controller.domain = kDomain;
  controller.backend = "ldap";
  controller.timeout = "10";
  // The Kerberos modes connect by host name, because Samba's client refuses Kerberos to
  // "localhost"; the other modes use loopback with a simple bind as the administrator.
  if (access == Access::kKerberos || access == Access::kKerberosStartTls) {
    controller.uri = "ldap://" + MachineName();
    if (access == Access::kKerberosStartTls) {
      controller.tls = "starttls";
      controller.ca_file = CaFile();
    }
  } else {
    controller.uri = access == Access::kLdaps ? "ldaps://127.0.0.1" : "ldap://127.0.0.1";
    controller.auth = "simple";
    controller.account = kAdministratorDn;
    controller.password_file = password_file.empty() ? PasswordFile() : password_file;
    controller.ca_file = CaFile();
    if (access == Access::kSimplePlain) controller.tls = "none";
  }
  plat::ads::SaveController(controller);
  // No [Shares] entry: SYSVOL is reached over SMB, as on an administrator's workstation.
}

std::string MachineName() {
  char name[256] = {};
  // At most 255 bytes are written, so the zeroed last byte keeps the name terminated even if it is
  // cut short; a failure or an empty name falls back to "localhost".
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

std::string RunTool(const std::vector<std::string>& argv, int* status, bool with_errors) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // Standard input is /dev/null, so a tool that prompts reads end of file instead of waiting.
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    dup2(pipe_fds[1], 1);
    if (with_errors) dup2(pipe_fds[1], 2);
    // Both pipe ends are closed once duplicated, so only standard output (and standard error)
    // holds the write end.
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // execvp searches PATH; if it returns, _exit(127) ends the child without running the copied
    // exit handlers.
    execvp(args[0], args.data());
    _exit(127);
  }
  // The parent must drop its write end, or read would never see end of file.
  close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, got);
  close(pipe_fds[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  // A child ended by a signal reports -1; a command that could not be started reports 127.
  if (status) *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return out;
}

std::string SambaTool(std::vector<std::string> args, bool with_url, int* status) {
  std::vector<std::string> argv = {"/usr/bin/python3", "/usr/bin/samba-tool"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"-s", (SambaDcFolder() / "etc" / "smb.conf").string()});
  if (with_url) argv.insert(argv.end(), {"-H", "ldap://" + MachineName(), "--use-kerberos=required"});
  return RunTool(argv, status, true);
}

std::string Ldbsearch(const std::string& base, const std::string& scope, const std::string& filter,
                      const std::vector<std::string>& attributes) {
  std::vector<std::string> argv = {"ldbsearch",
                                   "-H",
                                   (SambaDcFolder() / "private" / "sam.ldb").string(),
                                   "-b",
                                   base,
                                   "-s",
                                   scope,
                                   filter};
  argv.insert(argv.end(), attributes.begin(), attributes.end());
  return RunTool(argv);
}

std::vector<plat::ads::Entry> SambaSearch(const std::string& base, const std::string& scope,
                                          const std::string& filter,
                                          const std::vector<std::string>& attributes) {
  std::vector<dir::LdifRecord> records;
  std::string error;
  std::vector<plat::ads::Entry> entries;
  // Unparsable output gives an empty list, the same as no match.
  if (!dir::ParseLdif(Ldbsearch(base, scope, filter, attributes), &records, &error)) return entries;
  for (dir::LdifRecord& record : records) entries.push_back(std::move(record.entry));
  return entries;
}

plat::ads::Entry SambaEntry(const std::string& dn, const std::vector<std::string>& attributes) {
  std::vector<plat::ads::Entry> entries = SambaSearch(dn, "base", "(objectClass=*)", attributes);
  // No match and several matches both give a default entry with no DN.
  return entries.size() == 1 ? std::move(entries[0]) : plat::ads::Entry();
}

std::vector<std::string> SambaValues(const std::string& dn, const std::string& attribute) {
  const plat::ads::Entry entry = SambaEntry(dn, {attribute});
  const plat::ads::Attribute* found = entry.Find(attribute);
  return found ? found->values : std::vector<std::string>{};
}

plat::sec::SecurityDescriptor SambaDescriptor(const std::string& dn) {
  // Static, so the domain's SID is read from the database only once per process.
  static const std::vector<std::string> sid = SambaValues(kDomainDn, "objectSid");
  plat::sec::DomainIdentity identity;
  if (sid.size() == 1) identity.sid = plat::sec::Sid::Parse(sid[0]).value_or(plat::sec::Sid());
  identity.flat_name = kFlat;
  identity.dns_name = kDomain;
  plat::sec::SecurityDescriptor sd;
  const std::vector<std::string> text = SambaValues(dn, "nTSecurityDescriptor");
  if (text.size() != 1) return sd;
  // Everything from "S:" on is dropped: "O:DAG:DAD:(...)S:(...)" keeps "O:DAG:DAD:(...)", and text
  // without "S:" is kept whole.
  const std::string sddl = text[0].substr(0, text[0].find("S:"));  // the SACL is not ours
  if (FAILED(plat::sec::ParseSddl(sddl, &sd, &identity))) return plat::sec::SecurityDescriptor();
  return sd;
}

}  // namespace nimba::integration
