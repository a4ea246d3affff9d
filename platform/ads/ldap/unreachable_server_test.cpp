// Servers that cannot be reached or do not answer: each request fails within the configured
// time with the status the client expects, and says which server and why.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "platform/ads/core/ads_status.h"
#include "platform/ads/ldap/ldap_backend.h"
#include "platform/ads/ldap/ldap_status.h"
#include "tests/support/temp_dir.h"

namespace plat::ads::ldap {
namespace {

// A loopback port whose connections the kernel accepts and nobody ever answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 16);
    socklen_t size = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

int ClosedPort() {
  SilentServer probe;
  return probe.port();  // closed again when the probe goes
}

class UnreachableServer : public ::testing::Test {
 protected:
  ControllerConfig Controller(const std::string& uri, const std::string& extra_auth) {
    ControllerConfig controller;
    controller.name = "DC9";
    controller.domain = "corp.example";
    controller.backend = "ldap";
    controller.uri = uri;
    controller.timeout = "1";
    if (extra_auth == "simple" || extra_auth == "simple-open-file") {
      const auto file = dir_.Write("pw", "Secret-Value-1\n");
      chmod(file.c_str(), extra_auth == "simple" ? 0600 : 0644);
      controller.auth = "simple";
      controller.account = "CN=Administrator,CN=Users,DC=corp,DC=example";
      controller.password_file = file.string();
      controller.tls = "none";
    }
    return controller;
  }
  nimba::test::TempDir dir_;
};

TEST_F(UnreachableServer, FailsInTimeWithAStatusAndAMessage) {
  SilentServer silent;
  const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
  const std::string quiet = "127.0.0.1:" + std::to_string(silent.port());
  struct Case {
    std::string uri;
    std::string auth;
    std::vector<HRESULT> statuses;  // what the failure may be
    std::string says;
  };
  const HRESULT down = kStatusServerDown, timeout = HresultFromWin32(ERROR_TIMEOUT);
  const Case cases[] = {
      {"ldap://" + closed, "simple", {down}, "Can't contact"},
      {"ldap://" + closed, "", {down}, "Can't contact"},
      {"ldap://" + quiet, "simple", {down, timeout}, quiet},
      // Without a ticket a Kerberos bind ends before it is sent, and says what is missing.
      {"ldap://" + quiet, "", {HresultFromWin32(ERROR_DS_LOCAL_ERROR)}, "kinit"},
      {"ldaps://" + quiet, "", {down, timeout}, quiet},
      // The file is refused before anything is sent.
      {"ldap://" + quiet, "simple-open-file", {HresultFromWin32(ERROR_ACCESS_DENIED)}, "chmod 600"},
  };
  nimba::test::ScopedEnv no_ticket("KRB5CCNAME", "FILE:" + (dir_ / "no-ticket").string());
  for (const Case& c : cases) {
    std::shared_ptr<Backend> backend;
    ASSERT_EQ(OpenLdapBackend(Controller(c.uri, c.auth), &backend), S_OK) << c.uri;
    for (int attempt = 0; attempt < 2; ++attempt) {  // the next call tries again, as long
      const auto start = std::chrono::steady_clock::now();
      Entry root;
      const HRESULT hr = backend->ReadRootDse(&root);
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), hr), c.statuses.end())
          << c.uri << " " << c.auth << ": " << FormatStatus(hr) << " " << LastErrorMessage();
      EXPECT_LT(took, std::chrono::seconds(4)) << c.uri << " " << c.auth;
      const std::string message = LastErrorMessage();
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      EXPECT_EQ(message.find("Secret-Value-1"), std::string::npos) << message;
    }
  }
}

TEST_F(UnreachableServer, UnusableSettingsAreRefusedBeforeConnecting) {
  std::shared_ptr<Backend> backend;
  ControllerConfig controller = Controller("ldap://127.0.0.1:1", "");
  controller.auth = "simple";  // without account and password file
  EXPECT_EQ(OpenLdapBackend(controller, &backend), kStatusBadConfiguration);
  EXPECT_NE(LastErrorMessage().find("account="), std::string::npos) << LastErrorMessage();

  controller = Controller("ldaps://127.0.0.1:1", "");
  controller.ca_file = (dir_ / "no-such-ca.pem").string();
  ASSERT_EQ(OpenLdapBackend(controller, &backend), S_OK);
  Entry root;
  EXPECT_EQ(backend->ReadRootDse(&root), kStatusBadConfiguration);
  EXPECT_NE(LastErrorMessage().find("no-such-ca.pem"), std::string::npos) << LastErrorMessage();
}

}  // namespace
}  // namespace plat::ads::ldap
