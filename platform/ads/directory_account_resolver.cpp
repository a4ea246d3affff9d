/*
 * Resolves account names and SIDs by asking a domain controller. Each lookup first runs DomainOf,
 * which reads the rootDSE's defaultNamingContext and then that object's objectSid, and derives the
 * DNS and flat names. The well-known resolver is tried next; only when it fails is the directory
 * searched under the domain root with a single equality filter. FindAccount then turns the one
 * entry found into an Account, choosing its kind from objectClass and groupType. Every helper
 * opens its own backend through OpenBackend.
 */
#include "platform/ads/directory_account_resolver.h"

#include "platform/ads/bind.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/core/dn.h"
#include "platform/base/text.h"

namespace plat::ads {
namespace {

// A groupType with either of these bits set is reported as an alias; any other group is reported
// as a group.
constexpr std::int64_t kGroupBuiltinLocal = 0x1;
constexpr std::int64_t kGroupDomainLocal = 0x4;

// Views the string's bytes as unsigned octets; returns nullopt when FromBytes rejects them.
std::optional<sec::Sid> SidOf(const std::string& bytes) {
  return sec::Sid::FromBytes(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Returns true if any objectClass value matches case-insensitively; an entry without objectClass
// has no class.
bool HasClass(const Entry& entry, std::string_view name) {
  const Attribute* classes = entry.Find("objectClass");
  if (!classes) return false;
  for (const std::string& c : classes->values)
    if (EqualsNoCase(c, name)) return true;
  return false;
}

// Finds the one account of the domain matching an equality filter.
HRESULT FindAccount(std::string_view controller, const sec::DomainIdentity& domain,
                    Filter filter, sec::Account* out) {
  std::shared_ptr<Backend> backend;
  HRESULT hr = OpenBackend(controller, &backend);
  if (FAILED(hr)) return hr;
  SearchRequest request;
  request.base = Dn::FromDnsDomain(domain.dns_name)->ToString();
  request.filter = std::move(filter);
  request.attributes = {"objectSid", "sAMAccountName", "objectClass", "groupType"};
  request.size_limit = 1;
  std::unique_ptr<SearchCursor> cursor;
  hr = backend->Search(request, &cursor);
  if (FAILED(hr)) return hr;
  std::vector<Entry> page;
  hr = cursor->NextPage(1, &page);
  if (FAILED(hr)) return hr;
  if (page.empty() || !page.front().First("objectSid") || !page.front().First("sAMAccountName"))
    return HresultFromWin32(ERROR_NONE_MAPPED);
  const Entry& entry = page.front();
  const auto sid = SidOf(*entry.First("objectSid"));
  if (!sid) return HresultFromWin32(ERROR_NONE_MAPPED);
  out->sid = *sid;
  out->name = *entry.First("sAMAccountName");
  // SIDs with authority 5, two sub-authorities and a first sub-authority of 32 are reported under
  // "BUILTIN"; all other SIDs are reported under the domain's flat name.
  out->domain = sid->Authority() == 5 && sid->SubAuthorityCount() == 2 && sid->SubAuthority(0) == 32
                    ? "BUILTIN"
                    : domain.flat_name;
  // computer is tested before user, so an entry listing both classes is reported as a computer.
  if (HasClass(entry, "computer")) {
    out->kind = sec::SidKind::kComputer;
  } else if (HasClass(entry, "user")) {
    out->kind = sec::SidKind::kUser;
  } else {
    // A missing or unparseable groupType leaves 0, which means kGroup; "-2147483644" parses to a
    // value with the 0x4 bit set, so it gives kAlias.
    std::int64_t type = 0;
    if (const std::string* text = entry.First("groupType")) ParseInt64(*text, &type);
    out->kind = type & (kGroupBuiltinLocal | kGroupDomainLocal) ? sec::SidKind::kAlias
                                                                : sec::SidKind::kGroup;
  }
  return S_OK;
}

// Builds a single attribute=value equality filter; the value is passed through as raw bytes, with
// no escaping applied here.
Filter Equality(std::string attribute, std::string value) {
  Filter filter;
  filter.kind = Filter::Kind::kEquality;
  filter.attribute = std::move(attribute);
  filter.value = std::move(value);
  return filter;
}

}  // namespace

// Makes two requests: the rootDSE read, then a read of the naming context that asks only for
// objectSid.
HRESULT DirectoryAccountResolver::DomainOf(std::string_view controller,
                                           sec::DomainIdentity* out) {
  std::shared_ptr<Backend> backend;
  HRESULT hr = OpenBackend(controller, &backend);
  if (FAILED(hr)) return hr;
  Entry root;
  hr = backend->ReadRootDse(&root);
  if (FAILED(hr)) return hr;
  const std::string* context = root.First("defaultNamingContext");
  if (!context) return HresultFromWin32(ERROR_NO_SUCH_DOMAIN);
  Entry domain;
  hr = backend->Read(*context, {"objectSid"}, &domain);
  if (FAILED(hr)) return hr;
  const std::string* sid_bytes = domain.First("objectSid");
  const auto sid = sid_bytes ? SidOf(*sid_bytes) : std::nullopt;
  if (!sid) return HresultFromWin32(ERROR_NO_SUCH_DOMAIN);
  out->sid = *sid;
  // A context that does not parse yields the DNS name of an empty Dn.
  out->dns_name = Dn::Parse(*context).value_or(Dn()).DnsDomain();
  const DirectoryConfig config = DirectoryConfig::Load();
  const DomainConfig* configured = config.FindDomain(out->dns_name);
  // A non-empty configured flat name wins; otherwise the first DNS label is uppercased, so
  // "sales.example.com" gives "SALES", and a name without dots is used whole.
  out->flat_name = configured && !configured->flat_name.empty()
                       ? configured->flat_name
                       : ToUpper(out->dns_name.substr(0, out->dns_name.find('.')));
  return S_OK;
}

// Malformed names fail before any controller contact; otherwise every call re-reads the domain
// through DomainOf.
HRESULT DirectoryAccountResolver::LookupName(std::string_view controller, std::string_view name,
                                             sec::Account* out) {
  std::string why;
  const auto parsed = sec::ParseAccountName(name, &why);
  if (!parsed) return HresultFromWin32(ERROR_INVALID_NAME);
  sec::DomainIdentity domain;
  HRESULT hr = DomainOf(controller, &domain);
  if (FAILED(hr)) return hr;
  sec::WellKnownAccountResolver well_known(domain);
  // The well-known answer wins when it succeeds; its failure only means the lookup moves on to the
  // directory.
  if (SUCCEEDED(well_known.LookupName(controller, name, out))) return S_OK;
  // A qualified name must name this domain by its flat or DNS name, or be BUILTIN; unqualified
  // names are searched in this domain.
  if (!parsed->domain.empty() && !EqualsNoCase(parsed->domain, domain.flat_name) &&
      !EqualsNoCase(parsed->domain, domain.dns_name) && !EqualsNoCase(parsed->domain, "BUILTIN"))
    return HresultFromWin32(ERROR_NONE_MAPPED);  // accounts of other domains are not looked up
  // Only the name part is searched; the domain qualifier has already been checked above.
  return FindAccount(controller, domain, Equality("sAMAccountName", parsed->name), out);
}

HRESULT DirectoryAccountResolver::LookupSid(std::string_view controller, const sec::Sid& sid,
                                            sec::Account* out) {
  sec::DomainIdentity domain;
  HRESULT hr = DomainOf(controller, &domain);
  if (FAILED(hr)) return hr;
  sec::WellKnownAccountResolver well_known(domain);
  if (SUCCEEDED(well_known.LookupSid(controller, sid, out))) return S_OK;
  // The domain's own SID resolves to a domain account whose name and domain are both the flat
  // name.
  if (sid == domain.sid) {
    *out = {sid, domain.flat_name, domain.flat_name, sec::SidKind::kDomain};
    return S_OK;
  }
  // The filter matches the binary objectSid against the SID's byte form.
  const auto bytes = sid.ToBytes();
  return FindAccount(controller, domain,
                     Equality("objectSid", std::string(bytes.begin(), bytes.end())), out);
}

}  // namespace plat::ads
