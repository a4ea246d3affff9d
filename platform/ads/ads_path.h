#pragma once
// ADs paths of the directory: "LDAP://RootDSE", "LDAP://server", "LDAP://server/DN",
// "LDAP://DN" (serverless) and "LDAP://server/RootDSE".
#include <string>
#include <string_view>

#include "platform/ads/core/dn.h"
#include "platform/base/status.h"

namespace plat::ads {

inline constexpr std::u16string_view kLdapPrefix = u"LDAP://";

struct AdsPath {
  std::string server;  // empty for a serverless path
  Dn dn;               // empty for "LDAP://server" (the server's domain) and for RootDSE
  bool root_dse = false;
};

// Splits a path into server and name. The provider must be "LDAP:" as the platform spells it.
// The first element is a server unless it holds "=" (then the path is serverless). Anything
// else (other providers, an empty server, a malformed name) is E_ADS_BAD_PATHNAME.
HRESULT ParseAdsPath(std::u16string_view path, AdsPath* out);

// "LDAP://server/DN", or "LDAP://DN" without a server.
std::u16string FormatAdsPath(std::string_view server, const Dn& dn);

}  // namespace plat::ads
