// Which place a UNC path reaches (the share table, a controller over SMB, or nowhere), and the
// credentials of an SMB logon, without a server: nothing here is sent over the network.
#include "platform/files/smb/smb_redirector.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "platform/base/status.h"
#include "platform/files/file_ops.h"
#include "platform/files/profile.h"
#include "tests/support/temp_dir.h"

namespace plat::files::smb {
namespace {

class SmbRedirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSmbRedirector();
    home_.emplace();
    std::filesystem::create_directories(home_->path() / "mounted" / "corp.example");
    std::ofstream(home_->path() / "mounted" / "corp.example" / "GPT.INI") << "[General]\r\nVersion=7\r\n";
    password_file_ = (home_->path() / "dc1.pw").string();
    std::ofstream(password_file_) << "secret\n";
    ::chmod(password_file_.c_str(), 0600);
  }

  // corp.example served by DC1 over LDAP (so SMB); lab.example by an embedded directory;
  // corp.example's sysvol mounted locally.
  void Configure(const std::string& dc1_fields, bool map_sysvol = true) {
    std::ofstream conf(home_->path() / "platform.conf", std::ios::trunc);
    conf << "[Domains]\r\ncorp.example = flat=CORP; controller=DC1; default=yes\r\n"
         << "lab.example = flat=LAB; controller=LAB1\r\n"
         << "[Controllers]\r\nDC1 = domain=corp.example; " << dc1_fields << "\r\n"
         << "LAB1 = domain=lab.example; backend=embedded\r\n";
    if (map_sysvol) conf << "[Shares]\r\n\\\\corp.example\\sysvol = mounted\r\n";
  }

  static SmbShare* ShareOf(std::string_view path) {
    RemotePath remote;
    if (!Redirected(path, &remote)) return nullptr;
    return dynamic_cast<SmbShare*>(remote.share.get());
  }

  std::optional<nimba::test::ScopedNimbaHome> home_;
  std::string password_file_;
};

TEST_F(SmbRedirectorTest, AMappedShareComesFirstThenAControllerOverSmbThenNothing) {
  Configure("backend=ldap://127.0.0.1; auth=simple; account=gpo@CORP.EXAMPLE; password-file=" +
            password_file_);
  // The share table's folder, though the domain's controller speaks SMB.
  EXPECT_EQ(ReadProfileString("\\\\CORP.EXAMPLE\\SYSVOL\\corp.example\\gpt.ini", "General", "Version"), "7");
  EXPECT_EQ(ShareOf("\\\\corp.example\\sysvol\\corp.example"), nullptr);
  struct Case {
    const char* path;
    bool over_smb;
  } cases[] = {
      {"\\\\corp.example\\netlogon\\logon.cmd", true},  // the domain's other share
      {"\\\\DC1\\sysvol\\x", true},                     // the controller by name
      {"//dc1.corp.example/SYSVOL/x", true},            // by DNS name, either separator
      {"\\\\CORP\\sysvol\\x", true},                    // the domain by its flat name
      {"\\\\lab.example\\sysvol\\x", false},            // an embedded directory has no shares
      {"\\\\fs01.corp.example\\share\\x", false},       // no controller of that name
      {"\\\\corp.example", false},                      // a server without a share
  };
  for (const Case& c : cases) EXPECT_EQ(ShareOf(c.path) != nullptr, c.over_smb) << c.path;
  // One share object, so one connection, whichever name reaches the controller.
  EXPECT_EQ(ShareOf("\\\\DC1\\netlogon\\a"), ShareOf("\\\\corp.example\\NETLOGON\\b"));
  EXPECT_NE(ShareOf("\\\\DC1\\sysvol\\a"), ShareOf("\\\\DC1\\netlogon\\a"));

  std::string bytes;
  EXPECT_EQ(ReadFile("\\\\fs01.corp.example\\share\\x", &bytes), ERROR_BAD_NETPATH);
  EXPECT_EQ(ReadFile("\\\\lab.example\\sysvol\\x", &bytes), ERROR_BAD_NETPATH);
  EXPECT_EQ(ReadFile("\\\\corp.example\\sysvol\\corp.example\\missing", &bytes), ERROR_FILE_NOT_FOUND);
  // The path rules hold on a remote share before anything is sent.
  EXPECT_EQ(ReadFile("\\\\DC1\\sysvol\\a\\..\\..\\..\\etc", &bytes), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadFile("\\\\DC1\\sysvol\\bad|name", &bytes), ERROR_INVALID_NAME);
  EXPECT_EQ(ShareOf("\\\\DC1\\sysvol\\a")->connections(), 0u);
}

TEST_F(SmbRedirectorTest, APasswordFileOthersMayReadIsRefusedBeforeAnyConnection) {
  Configure("backend=ldap://127.0.0.1; auth=simple; account=gpo@CORP.EXAMPLE; password-file=" +
                password_file_,
            false);
  for (const mode_t mode : {0640, 0604, 0644}) {
    SCOPED_TRACE(mode);
    ::chmod(password_file_.c_str(), mode);
    const auto start = std::chrono::steady_clock::now();
    std::string bytes;
    EXPECT_EQ(ReadFile("\\\\corp.example\\sysvol\\corp.example\\GPT.INI", &bytes), ERROR_ACCESS_DENIED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_NE(LastSmbErrorMessage().find("chmod 600"), std::string::npos) << LastSmbErrorMessage();
    EXPECT_EQ(LastSmbErrorMessage().find("secret"), std::string::npos);
    EXPECT_EQ(ShareOf("\\\\corp.example\\sysvol")->connections(), 0u);
  }
}

TEST_F(SmbRedirectorTest, AControllerWhoseSettingsCannotBeUsedSaysWhy) {
  Configure("backend=ldap://127.0.0.1; auth=simple; account=gpo@CORP.EXAMPLE", false);
  std::string bytes;
  EXPECT_EQ(ReadFile("\\\\DC1\\sysvol\\x", &bytes), ERROR_BAD_CONFIGURATION);
  EXPECT_NE(LastSmbErrorMessage().find("password-file"), std::string::npos) << LastSmbErrorMessage();
}

TEST(SmbLogon, KerberosReadsNoPasswordAndSimpleNamesTheAccountAsTheServerKnowsIt) {
  SmbSettings kerberos;
  kerberos.domain = "corp.example";
  SmbLogon logon;
  std::string why;
  ASSERT_EQ(LogonFor(kerberos, &logon, &why), ERROR_SUCCESS);
  EXPECT_TRUE(logon.password.text().empty());

  nimba::test::TempDir dir;
  const std::string file = dir.Write("pw", "s3cret\r\n").string();
  ::chmod(file.c_str(), 0600);
  struct Case {
    const char* account;
    const char* user;
    const char* domain;
  } cases[] = {{"gpo@CORP.EXAMPLE", "gpo@CORP.EXAMPLE", ""}, {"CORP\\gpo", "gpo", "CORP"}};
  for (const Case& c : cases) {
    SmbSettings simple;
    simple.auth = ads::ldap::AuthKind::kSimple;
    simple.account = c.account;
    simple.password_file = file;
    ASSERT_EQ(LogonFor(simple, &logon, &why), ERROR_SUCCESS) << why;
    EXPECT_EQ(logon.user, c.user);
    EXPECT_EQ(logon.domain, c.domain);
    EXPECT_EQ(logon.password.text(), "s3cret");
  }
}

}  // namespace
}  // namespace plat::files::smb
