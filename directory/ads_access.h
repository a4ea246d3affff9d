#pragma once
// The directory access layer: the few operations the system performs on the directory, with
// the system's 8-bit text at its side and the directory client's wide text at the other.
// No caching, no retries: one call per request.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/directory_object.h"
#include "platform/base/status.h"

using AdsObject = std::shared_ptr<plat::ads::DirectoryObject>;

// Binds a path ("LDAP://..." in any of its forms) with the user's own credentials.
HRESULT AdsBind(std::string_view path, AdsObject* out);

// Attribute access. A missing attribute is a failure status.
HRESULT AdsGetString(const AdsObject& object, std::string_view attribute, std::string* out);
HRESULT AdsGetInt(const AdsObject& object, std::string_view attribute, std::int32_t* out);
// Put then SetInfo, as every write of the system does.
HRESULT AdsPutString(const AdsObject& object, std::string_view attribute, std::string_view value);
HRESULT AdsPutInt(const AdsObject& object, std::string_view attribute, std::int32_t value);

// A subtree search from `base_path` (any bind path) with an RFC 4515 filter: one row per match,
// holding the first value of each of `columns` as text ("" where the match has none). Put outside
// text into the filter only through plat::ads::EscapeFilterValue. A search that matches nothing
// succeeds with no rows.
using AdsRow = std::vector<std::string>;
HRESULT AdsSearch(std::string_view base_path, std::string_view filter,
                  const std::vector<std::string>& columns, std::vector<AdsRow>* rows);

// Identity of a bound object.
std::string AdsPathOf(const AdsObject& object);
std::string AdsNameOf(const AdsObject& object);   // relative name, e.g. "OU=Sales"
std::string AdsClassOf(const AdsObject& object);

// "DC=corp,DC=example" -> "corp.example"; false when the name has no DC= component.
bool DnToDnsName(std::string_view dn, std::string* dns);
// "corp.example" -> {"corp", "example"} appended to parts.
void DnsNameToParts(std::string_view dns, std::vector<std::string>* parts);

// Moves an object path to another domain: keeps `path` (LDAP://server/DN) up to its first CN=,
// appends `dn` from its first CN=, then replaces everything from the first DC= by the domain
// part of `path`.
std::string ComposePath(std::string_view path, std::string_view dn);

std::u16string Wide(std::string_view text);
std::string Narrow(std::u16string_view text);
