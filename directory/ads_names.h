#pragma once
// Name translation and path parsing of the directory access layer: a distinguished name in
// canonical form, and an object path split into its parent path and its leaf.
#include <string>
#include <string_view>

#include "platform/base/status.h"

// "DC=corp,DC=example" -> "corp.example/"; "OU=Sales,DC=corp,DC=example" ->
// "corp.example/Sales". kStatusNameNotFound (platform/ads/name_translate.h) when the name
// cannot be translated; `canonical` is then left alone.
HRESULT DnToCanonicalName(std::string_view dn, std::string* canonical);

// "LDAP://DC1/CN=x,CN=Policies,DC=corp,DC=example" -> parent
// "LDAP://DC1/CN=Policies,DC=corp,DC=example" and leaf "CN=x". E_ADS_BAD_PATHNAME for a path
// that does not parse or has no element to split off; the outputs are then left alone.
HRESULT SplitLeaf(std::string_view path, std::string* parent, std::string* leaf);
