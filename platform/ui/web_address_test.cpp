/*
 * Checks IsWebAddress against a table of addresses and expected answers, printing the address that
 * fails.
 */
#include "platform/ui/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace plat::ui {
namespace {

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
  const struct {
    std::string address;
    bool web;
  } cases[] = {
      {"https://example.org/vendor", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a?b=c#d", true},
      {"https://example.org/caf\xC3\xA9", true},
      {"https://[::1]:8443/", true},
      {"", false},
      {"example.org", false},
      {"javascript:alert(1)", false},
      {"JavaScript://example.org/%0Aalert(1)", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"file:///etc/passwd", false},
      {"res://mconsole/default.htm", false},
      {"mconsole-task:1", false},
      {"ftp://example.org/", false},
      {"https://", false},
      {"https:///path", false},
      {"https://?q", false},
      {"https:\\\\example.org", false},
      {" https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n", false},
      {"https://example.org/\x7F", false},
      {"https://example.org/\xC3", false},
      {"https://example.org/" + std::string(kMaxWebAddressLength, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
}

}  // namespace
}  // namespace plat::ui
