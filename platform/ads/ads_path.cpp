#include "platform/ads/ads_path.h"

#include "platform/base/text.h"

namespace plat::ads {
namespace {

bool IsValidServer(std::string_view server) {
  if (server.empty()) return false;
  for (const char c : server) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

HRESULT ParseAdsPath(std::u16string_view path, AdsPath* out) {
  if (path.substr(0, kLdapPrefix.size()) != kLdapPrefix) return E_ADS_BAD_PATHNAME;
  const std::string rest = Utf16ToUtf8(path.substr(kLdapPrefix.size()));
  AdsPath result;
  std::string_view name = rest;
  // A server is the first element when it has no "="; a "/" inside a name must be escaped,
  // so the first unescaped "/" ends the server.
  const std::size_t slash = name.find('/');
  const std::string_view first = name.substr(0, slash);
  if (first.find('=') == std::string_view::npos && !EqualsNoCase(first, "RootDSE")) {
    if (!IsValidServer(first)) return E_ADS_BAD_PATHNAME;
    result.server = std::string(first);
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
  }
  if (EqualsNoCase(name, "RootDSE")) {
    result.root_dse = true;
  } else if (!name.empty()) {
    auto dn = Dn::Parse(name);
    if (!dn || dn->empty()) return E_ADS_BAD_PATHNAME;
    result.dn = std::move(*dn);
  } else if (result.server.empty()) {
    return E_ADS_BAD_PATHNAME;  // "LDAP://" alone
  }
  *out = std::move(result);
  return S_OK;
}

std::u16string FormatAdsPath(std::string_view server, const Dn& dn) {
  std::u16string path(kLdapPrefix);
  if (!server.empty()) {
    path += Utf8ToUtf16(server);
    if (!dn.empty()) path += u'/';
  }
  // Inside a path a "/" of the name is escaped, so it cannot be taken for a separator.
  for (const char16_t c : Utf8ToUtf16(dn.ToString())) {
    if (c == u'/') path += u'\\';
    path += c;
  }
  return path;
}

}  // namespace plat::ads
