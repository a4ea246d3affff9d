/*
 * Holds one AdsPath and converts it. Set replaces the whole path, or only its server or its DN.
 * Retrieve renders the path in the Windows forms (root first, joined by slashes) or the X.500
 * forms (leaf first, joined by commas). GetElement, AddLeafElement and RemoveLeafElement index or
 * edit the DN's components, with index 0 as the leaf. Every failing call returns before path_ is
 * assigned, so the parser keeps its earlier path.
 */
#include "platform/ads/path_name.h"

#include "platform/base/text.h"

namespace plat::ads {
namespace {

// Walks the components from the last (the root) back to the first, so CN=x,DC=corp,DC=example
// gives DC=example/DC=corp/CN=x. An empty DN gives an empty string.
std::u16string WindowsDn(const Dn& dn) {
  std::u16string out;
  for (auto it = dn.rdns().rbegin(); it != dn.rdns().rend(); ++it) {
    if (!out.empty()) out += u'/';
    out += Utf8ToUtf16(it->ToString());
  }
  return out;
}

// The slash after the server is written only when both the server and the name are present. Server
// DC1 with an empty name gives the prefix plus DC1; an empty server gives the prefix followed
// directly by the name.
std::u16string WithProvider(std::string_view server, std::u16string name) {
  std::u16string out(kLdapPrefix);
  if (!server.empty()) {
    out += Utf8ToUtf16(server);
    if (!name.empty()) out += u'/';
  }
  return out + name;
}

}  // namespace

HRESULT Pathname::Set(std::u16string_view text, PathSetType type) {
  switch (type) {
    case PathSetType::kFull: {
      AdsPath parsed;
      // Parsed into a local first, so a text that fails leaves path_ as it was.
      const HRESULT hr = ParseAdsPath(text, &parsed);
      if (FAILED(hr)) return hr;
      path_ = std::move(parsed);
      return S_OK;
    }
    case PathSetType::kProvider:
      // Only one provider exists, so setting it changes nothing. Any text but "LDAP", compared
      // case-sensitively, is refused.
      return text == u"LDAP" ? S_OK : E_ADS_BAD_PATHNAME;
    case PathSetType::kServer: {
      AdsPath parsed;
      // The server is checked by parsing it behind the provider prefix as a whole path. It must
      // yield a server and no DN, so "DC1" passes while "", "DC1/CN=x" or a name with a space
      // fails.
      if (text.empty() || FAILED(ParseAdsPath(std::u16string(kLdapPrefix) + std::u16string(text),
                                              &parsed)) ||
          parsed.server.empty() || !parsed.dn.empty())
        return E_ADS_BAD_PATHNAME;
      // Only the server changes; the DN already held stays.
      path_.server = parsed.server;
      return S_OK;
    }
    case PathSetType::kDn: {
      auto dn = Dn::Parse(Utf16ToUtf8(text));
      if (!dn) return E_ADS_BAD_PATHNAME;
      path_.dn = std::move(*dn);
      // A path set by DN names that object, so an earlier root-DSE marking is cleared.
      path_.root_dse = false;
      return S_OK;
    }
  }
  // Reached only for a value outside the enum.
  return E_INVALIDARG;
}

HRESULT Pathname::Retrieve(PathFormat format, std::u16string* out) const {
  switch (format) {
    case PathFormat::kWindows:
      *out = WithProvider(path_.server, WindowsDn(path_.dn));
      return S_OK;
    case PathFormat::kWindowsNoServer:
      *out = WithProvider("", WindowsDn(path_.dn));
      return S_OK;
    case PathFormat::kWindowsDn:
      *out = WindowsDn(path_.dn);
      return S_OK;
    case PathFormat::kWindowsParent:
      *out = WithProvider(path_.server, WindowsDn(path_.dn.Parent()));
      return S_OK;
    case PathFormat::kX500:
      *out = FormatAdsPath(path_.server, path_.dn);
      return S_OK;
    case PathFormat::kX500NoServer:
      *out = FormatAdsPath("", path_.dn);
      return S_OK;
    case PathFormat::kX500Dn:
      *out = Utf8ToUtf16(path_.dn.ToString());
      return S_OK;
    case PathFormat::kX500Parent:
      *out = FormatAdsPath(path_.server, path_.dn.Parent());
      return S_OK;
    case PathFormat::kServer:
      *out = Utf8ToUtf16(path_.server);
      return S_OK;
    case PathFormat::kProvider:
      *out = u"LDAP";
      return S_OK;
    case PathFormat::kLeaf:
      // An empty DN has no leaf to return.
      if (path_.dn.empty()) return E_ADS_BAD_PATHNAME;
      *out = Utf8ToUtf16(path_.dn.leaf().ToString());
      return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT Pathname::GetElement(std::size_t index, std::u16string* out) const {
  // Index 0 is the leaf and size()-1 the root, the reverse of the Windows format's order.
  if (index >= path_.dn.size()) return E_INVALIDARG;
  *out = Utf8ToUtf16(path_.dn.rdns()[index].ToString());
  return S_OK;
}

HRESULT Pathname::AddLeafElement(std::u16string_view rdn) {
  const auto parsed = Dn::Parse(Utf16ToUtf8(rdn));
  // Exactly one component is taken: "CN=a,CN=b" parses to two and is refused, and "garbage" does
  // not parse at all.
  if (!parsed || parsed->size() != 1) return E_ADS_BAD_PATHNAME;
  // The new component goes in front of the DN, so it becomes the leaf and the old leaf its parent.
  path_.dn = path_.dn.Child(parsed->leaf());
  return S_OK;
}

HRESULT Pathname::RemoveLeafElement() {
  // Removing from an empty DN would leave no parent, so it fails and path_ is unchanged.
  if (path_.dn.empty()) return E_ADS_BAD_PATHNAME;
  path_.dn = path_.dn.Parent();
  return S_OK;
}

}  // namespace plat::ads
