#pragma once
// The path parser: takes an ADs path or its parts, hands back its elements and the path in the
// platform's formats, and adds or removes the leaf element.
#include <string>
#include <string_view>

#include "platform/ads/ads_path.h"

namespace plat::ads {

enum class PathSetType { kFull = 1, kProvider = 2, kServer = 3, kDn = 4 };

enum class PathFormat {
  kWindows = 1,          // LDAP://server/DC=example/DC=corp/CN=x (root first)
  kWindowsNoServer = 2,  // LDAP://DC=example/DC=corp/CN=x
  kWindowsDn = 3,        // DC=example/DC=corp/CN=x
  kWindowsParent = 4,    // LDAP://server/DC=example/DC=corp
  kX500 = 5,             // LDAP://server/CN=x,DC=corp,DC=example
  kX500NoServer = 6,     // LDAP://CN=x,DC=corp,DC=example
  kX500Dn = 7,           // CN=x,DC=corp,DC=example
  kX500Parent = 8,       // LDAP://server/DC=corp,DC=example
  kServer = 9,           // server
  kProvider = 10,        // LDAP
  kLeaf = 11,            // CN=x
};

class Pathname {
 public:
  // A full path, the provider ("LDAP"), the server or the distinguished name alone.
  // E_ADS_BAD_PATHNAME for anything that does not parse; the parser is then unchanged.
  HRESULT Set(std::u16string_view text, PathSetType type);
  HRESULT Retrieve(PathFormat format, std::u16string* out) const;

  std::size_t NumElements() const { return path_.dn.size(); }
  // Element 0 is the leaf ("CN=x"), the last one the root.
  HRESULT GetElement(std::size_t index, std::u16string* out) const;
  // Puts one name component ("CN=User") below the current leaf.
  HRESULT AddLeafElement(std::u16string_view rdn);
  HRESULT RemoveLeafElement();

 private:
  AdsPath path_;
};

}  // namespace plat::ads
