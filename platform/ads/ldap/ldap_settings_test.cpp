/*
 * Checks SettingsFor against controller lines read through the platform configuration: valid lines
 * and the defaults they take, unusable lines and the hint each error gives, how Key separates
 * accounts, and how a full address in backend= is stored. Line wraps the fields in a
 * one-controller [Controllers] section named DC1.
 */
#include "platform/ads/ldap/ldap_settings.h"

#include <gtest/gtest.h>

#include "platform/files/config.h"

namespace plat::ads::ldap {
namespace {

// Every line carries domain=corp.example, and the first controller read back is returned.
ControllerConfig Line(const std::string& fields) {
  const auto config = files::PlatformConfig::FromText("[Controllers]\nDC1 = domain=corp.example; " +
                                                      fields + "\n");
  return DirectoryConfig::From(config).controllers().front();
}

TEST(LdapSettings, ControllerLinesAndTheirDefaults) {
  struct Case {
    std::string fields;
    std::string uri;
    Transport transport;
    AuthKind auth;
    int timeout;
  };
  const Case cases[] = {
      {"backend=ldap; uri=ldap://dc1.corp.example", "ldap://dc1.corp.example:389",
       Transport::kPlain, AuthKind::kKerberos, 15},
      {"backend=ldap://DC1.corp.example:3389/", "ldap://DC1.corp.example:3389", Transport::kPlain,
       AuthKind::kKerberos, 15},
      {"backend=ldaps://dc1; timeout=3", "ldaps://dc1:636", Transport::kLdaps, AuthKind::kKerberos,
       3},
      {"backend=ldap://[::1]:10389; auth=gssapi; tls=starttls", "ldap://[::1]:10389",
       Transport::kStartTls, AuthKind::kKerberos, 15},
      // A password goes out under TLS unless the line explicitly says otherwise.
      {"backend=ldap://127.0.0.1; auth=simple; account=CN=svc; password-file=/p",
       "ldap://127.0.0.1:389", Transport::kStartTls, AuthKind::kSimple, 15},
      {"backend=ldap://127.0.0.1; auth=simple; account=CN=svc; password-file=/p; tls=none",
       "ldap://127.0.0.1:389", Transport::kPlain, AuthKind::kSimple, 15},
      {"backend=ldaps://127.0.0.1; auth=SIMPLE; account=svc@corp.example; password-file=/p",
       "ldaps://127.0.0.1:636", Transport::kLdaps, AuthKind::kSimple, 15},
  };
  // Each failure prints the fields, and the error where there is one, so the case can be found.
  for (const Case& c : cases) {
    LdapSettings settings;
    std::string error;
    ASSERT_EQ(SettingsFor(Line(c.fields), &settings, &error), S_OK) << c.fields << ": " << error;
    EXPECT_EQ(settings.Uri(), c.uri) << c.fields;
    EXPECT_EQ(settings.transport, c.transport) << c.fields;
    EXPECT_EQ(settings.auth, c.auth) << c.fields;
    EXPECT_EQ(settings.timeout.count(), c.timeout) << c.fields;
  }
}

TEST(LdapSettings, UnusableLinesSayWhatToFix) {
  struct Case {
    std::string fields;
    std::string says;
  };
  // Each case pairs a line with text its error must contain, usually the field to fix. "dc1:",
  // "dc1:0" and "dc1:99999" all fail on the port; "dc 1" and a DN after the host fail on the host.
  const Case cases[] = {
      {"backend=ldap", "uri="},
      {"backend=ldap; uri=http://dc1", "ldap://"},
      {"backend=ldap; uri=ldap://dc1/DC=corp??sub?(x=y)", "host"},  // no URL parts beyond host
      {"backend=ldap; uri=ldap://dc 1", "host"},
      {"backend=ldap; uri=ldap://dc1:0", "port"},
      {"backend=ldap; uri=ldap://dc1:99999", "port"},
      {"backend=ldap; uri=ldap://dc1:", "port"},
      {"backend=ldap://[::1", "["},
      {"backend=ldap://dc1; auth=ntlm", "auth=ntlm"},
      {"backend=ldap://dc1; auth=simple; password-file=/p", "account="},
      {"backend=ldap://dc1; auth=simple; account=CN=svc", "password-file="},
      {"backend=ldap://dc1; account=CN=svc", "auth=simple"},
      {"backend=ldaps://dc1; tls=none", "tls=none"},
      {"backend=ldaps://dc1; tls=starttls", "starttls"},
      {"backend=ldap://dc1; tls=maybe", "tls=maybe"},
      {"backend=ldap://dc1; timeout=0", "timeout"},
      {"backend=ldap://dc1; timeout=10s", "timeout"},
  };
  for (const Case& c : cases) {
    LdapSettings settings;
    std::string error;
    EXPECT_EQ(SettingsFor(Line(c.fields), &settings, &error), kStatusBadConfiguration) << c.fields;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.fields << ": " << error;
    // Every error starts with the controller's name, which SettingsFor puts in front of each
    // message.
    EXPECT_NE(error.find("DC1"), std::string::npos) << error;
  }
}

TEST(LdapSettings, KeySeparatesWaysOfReachingAServerButHoldsNoSecret) {
  LdapSettings a, b;
  std::string error;
  ASSERT_EQ(SettingsFor(Line("backend=ldap://dc1; auth=simple; account=CN=a; password-file=/p"),
                        &a, &error), S_OK);
  ASSERT_EQ(SettingsFor(Line("backend=ldap://dc1; auth=simple; account=CN=b; password-file=/p"),
                        &b, &error), S_OK);
  // Only the account differs, and it alone separates the keys.
  EXPECT_NE(a.Key(), b.Key());
  // The key contains the path "/p". It is built from the settings, which hold no password.
  EXPECT_NE(a.Key().find("/p"), std::string::npos);  // the file's name, never its content
}

TEST(LdapSettings, SavedControllerLinesReadBackTheSame) {
  const ControllerConfig line =
      Line("backend=ldaps://dc1:1636; auth=simple; account=CN=svc,DC=corp; password-file=/p; "
           "ca-file=/ca.pem; timeout=7");
  // The config reader splits the address out of backend=, leaving the backend kind and a uri that
  // keeps the port as written.
  EXPECT_EQ(line.backend, "ldap");
  EXPECT_EQ(line.uri, "ldaps://dc1:1636");
  EXPECT_EQ(line.account, "CN=svc,DC=corp");
  EXPECT_EQ(line.ca_file, "/ca.pem");
  EXPECT_EQ(line.timeout, "7");
}

}  // namespace
}  // namespace plat::ads::ldap
