#include "tests/integration/samba_dc.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/ads/core/directory_config.h"

namespace nimba::integration {

std::filesystem::path SambaDcFolder() {
  const char* dir = std::getenv("NIMBA_SAMBA_DC");
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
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
  if (access == Access::kKerberos || access == Access::kKerberosStartTls) {
    controller.uri = "ldap://localhost";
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
}

std::string RunTool(const std::vector<std::string>& argv, int* status) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, got);
  close(pipe_fds[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  if (status) *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return out;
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

}  // namespace nimba::integration
