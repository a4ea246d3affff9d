/*
 * Lists directory objects and well-known principals for the object picker without any window,
 * filtered by object kind and by a name prefix. OpenPickerDomain reads a controller's domain names
 * and mode into a PickerDomain, which FindPickerObjects then takes with the offer and the search.
 * FindPickerObjects fills the results in two passes: FindDirectoryObjects runs one directory
 * search and turns each returned row into a PickerRow through Classify and RowOf, then
 * FindWellKnown adds the offer's well-known principals. Both passes share one row limit and one
 * truncation flag, and the merged list is then sorted by display name.
 */
#include "platform/ui/dialogs/object_picker_search.h"

#include <algorithm>
#include <memory>

#include "platform/ads/ads_path.h"
#include "platform/ads/bind.h"
#include "platform/ads/core/ads_status.h"
#include "platform/ads/core/filter.h"
#include "platform/ads/directory_account_resolver.h"
#include "platform/ads/name_translate.h"
#include "platform/base/text.h"
#include "platform/security/account.h"
#include "platform/security/well_known.h"

namespace plat::ui::dialogs {
namespace {

namespace f = picker_filter;

// groupType bits.
constexpr std::uint32_t kGroupBuiltin = 0x1;
constexpr std::uint32_t kGroupDomainLocal = 0x4;
constexpr std::uint32_t kGroupUniversal = 0x8;
constexpr std::uint32_t kGroupSecurity = 0x80000000;

// Only these kinds come from the directory search; the offer's well_known list supplies well-known
// principals in FindWellKnown instead.
constexpr std::uint32_t kDirectoryKinds = f::kUsers | f::kAnyGroup | f::kContacts | f::kComputers;

// The domain's root object on the server asked, named by the DNS name turned into domain
// components, as for corp.example.
std::u16string DomainPath(const PickerDomain& domain) {
  return ads::FormatAdsPath(domain.server, *ads::Dn::FromDnsDomain(domain.dns_name));
}

// The directory filter for the kinds asked and the start of a name. The classes are narrowed
// here; the kind of group is told from groupType when the rows come back.
std::u16string FilterText(std::uint32_t kinds, bool advanced_view, std::u16string_view prefix) {
  std::u16string classes;
  if (kinds & f::kUsers) classes += u"(&(objectClass=user)(!(objectClass=computer)))";
  if (kinds & f::kComputers) classes += u"(objectClass=computer)";
  if (kinds & f::kContacts) classes += u"(objectClass=contact)";
  if (kinds & f::kAnyGroup) classes += u"(objectClass=group)";
  // For users alone, with no advanced view and the prefix "Sa", the result is
  // (&(|(&(objectClass=user)(!(objectClass=computer))))(!(showInAdvancedViewOnly=TRUE))(|(cn=Sa*)(sAMAccountName=Sa*)(displayName=Sa*))).
  // The class list is never empty here, because FindDirectoryObjects returns before searching when
  // no directory kind is left.
  std::u16string filter = u"(&(|" + classes + u")";
  if (!advanced_view) filter += u"(!(showInAdvancedViewOnly=TRUE))";
  if (!prefix.empty()) {
    // User text is escaped so that "*", "(" and ")" are matched as they stand.
    const std::u16string start = ads::EscapeFilterValue(prefix) + u"*";
    filter += u"(|(cn=" + start + u")(sAMAccountName=" + start + u")(displayName=" + start + u"))";
  }
  return filter + u")";
}

// objectClass holds several values, and a match on any one of them counts, ignoring case; values
// that are not strings are skipped.
bool HasClass(const std::vector<ads::Value>& classes, std::u16string_view name) {
  return std::any_of(classes.begin(), classes.end(), [&](const ads::Value& v) {
    return v.String() && EqualsNoCase(*v.String(), name);
  });
}

// The order of the tests sets the result. The built-in bit wins whether or not the group is a
// security group, universal comes before domain local, and a group with none of these bits counts
// as global. For example, 0x80000004 gives kDomainLocalGroupsSe and 0x80000008 gives
// kUniversalGroupsSe.
std::uint32_t GroupKind(std::uint32_t type) {
  const bool security = (type & kGroupSecurity) != 0;
  if (type & kGroupBuiltin) return f::kBuiltinGroups;
  if (type & kGroupUniversal) return security ? f::kUniversalGroupsSe : f::kUniversalGroupsDl;
  if (type & kGroupDomainLocal) return security ? f::kDomainLocalGroupsSe : f::kDomainLocalGroupsDl;
  return security ? f::kGlobalGroupsSe : f::kGlobalGroupsDl;
}

// The current row's column values; empty when it has none.
std::vector<ads::Value> Column(ads::SearchResults& results, std::u16string_view name) {
  ads::SearchColumn column;
  // A column the row lacks reads as no values, so optional attributes such as description never
  // fail a row.
  if (FAILED(results.GetColumn(name, &column))) return {};
  return std::move(column.values);
}

std::u16string FirstText(ads::SearchResults& results, std::u16string_view name) {
  const std::vector<ads::Value> values = Column(results, name);
  return !values.empty() && values.front().String() ? *values.front().String() : std::u16string();
}

struct Classified {
  std::uint32_t kind = 0;  // one picker_filter bit, 0 for none of ours
  std::u16string class_name;
  std::string type;
};

// Computer is tested before user because computer objects also carry the user class, just as the
// users clause of FilterText excludes computers.
Classified Classify(ads::SearchResults& results) {
  const std::vector<ads::Value> classes = Column(results, u"objectClass");
  if (HasClass(classes, u"computer")) return {f::kComputers, u"computer", "Computer"};
  if (HasClass(classes, u"user")) return {f::kUsers, u"user", "User"};
  if (HasClass(classes, u"contact")) return {f::kContacts, u"contact", "Contact"};
  if (HasClass(classes, u"group")) {
    // Only the first groupType value is read, and it is cast back from signed to unsigned so that
    // the security bit survives. The default falls to the last branch of GroupKind and gives
    // kGlobalGroupsSe.
    const std::vector<ads::Value> type = Column(results, u"groupType");
    // No groupType: the directory's default, a global security group.
    const std::uint32_t bits = !type.empty() && type.front().Int32()
                                   ? static_cast<std::uint32_t>(*type.front().Int32())
                                   : kGroupSecurity | 0x2;
    return {GroupKind(bits), u"group", "Group"};
  }
  // Any other class gives kind 0, which RowOf always drops.
  return {};
}

// The SID is read from the first byte-string value; a missing column or a non-byte value gives no
// SID.
std::optional<sec::Sid> SidOf(const std::vector<ads::Value>& values) {
  if (values.empty() || !values.front().Octets()) return std::nullopt;
  return sec::Sid::FromBytes(*values.front().Octets());
}

// The folder is the parent DN in canonical form with any trailing slash trimmed, so CN=John
// Smith,OU=Sales,DC=corp,DC=example gives "corp.example/Sales". A failed translation leaves the
// folder empty and keeps the row.
std::string FolderOf(const ads::Dn& dn) {
  std::u16string canonical;
  if (FAILED(ads::TranslateName(Utf8ToUtf16(dn.Parent().ToString()), ads::NameFormat::k1779,
                                ads::NameFormat::kCanonical, &canonical)))
    return {};
  if (!canonical.empty() && canonical.back() == u'/') canonical.pop_back();
  return Utf16ToUtf8(canonical);
}

// The current row as a picker row, or nothing when it is not of a kind asked.
std::optional<PickerRow> RowOf(ads::SearchResults& results, const PickerDomain& domain,
                               const PickerOffer& offer, const PickerSearch& search) {
  const Classified what = Classify(results);
  // The kind must be one the search asks for and one the offer allows. The filter only narrows to
  // any group, so this check is what drops a distribution group when only security groups are
  // wanted.
  if (!(what.kind & search.kinds & offer.kinds)) return std::nullopt;
  ads::AdsPath path;
  // A row whose path does not parse, or that has an empty DN, is skipped rather than failing the
  // search.
  if (FAILED(ads::ParseAdsPath(FirstText(results, ads::kAdsPathColumn), &path)) || path.dn.empty())
    return std::nullopt;
  PickerRow row;
  PickedObject& object = row.object;
  object.display_name = Utf8ToUtf16(path.dn.leaf().value);
  object.ads_path = ads::FormatAdsPath(domain.server, path.dn);
  object.class_name = what.class_name;
  object.upn = FirstText(results, u"userPrincipalName");
  object.sid = SidOf(Column(results, u"objectSid"));
  object.scope_type = offer.scope_type;
  const std::u16string account = FirstText(results, u"sAMAccountName");
  if (account.empty()) {
    object.name = object.display_name;
  } else {
    // SIDs in the built-in domain are named under BUILTIN and all others under the domain's flat
    // name, as in BUILTIN\Administrators against CORP\jsmith. A row with no SID gets the flat
    // name.
    const bool builtin = object.sid && object.sid->IsInDomain(sec::sids::kBuiltin);
    object.name = Utf8ToUtf16(builtin ? "BUILTIN" : domain.flat_name) + u"\\" + account;
  }
  // There is one entry for each requested attribute, in request order, and it stays empty when the
  // row lacks that attribute, so the indexes line up with search.fetch.
  for (const std::u16string& name : search.fetch) object.fetched.push_back(Column(results, name));
  row.type = what.type;
  row.folder = FolderOf(path.dn);
  return row;
}

HRESULT FindDirectoryObjects(const PickerDomain& domain, const PickerOffer& offer,
                             const PickerSearch& search, std::size_t limit, PickerResults* out) {
  // Directory kinds the search asks for but the offer lacks are dropped here as well as in RowOf.
  const std::uint32_t kinds = search.kinds & offer.kinds & kDirectoryKinds;
  if (kinds == 0) return S_OK;
  std::shared_ptr<ads::DirectoryObject> root;
  HRESULT hr = ads::Bind(DomainPath(domain), &root);
  if (FAILED(hr)) return hr;
  // These fixed columns are the ones Classify and RowOf read, and the caller's fetch attributes
  // are appended after them.
  std::vector<std::u16string> attributes = {std::u16string(ads::kAdsPathColumn),
                                            u"objectClass",
                                            u"groupType",
                                            u"sAMAccountName",
                                            u"objectSid",
                                            u"userPrincipalName"};
  attributes.insert(attributes.end(), search.fetch.begin(), search.fetch.end());
  std::unique_ptr<ads::SearchResults> results;
  hr = root->ExecuteSearch(FilterText(kinds, offer.advanced_view, search.name_prefix), attributes,
                           ads::SearchOptions{}, &results);
  if (FAILED(hr)) return hr;
  // Any success code other than S_OK from GetNextRow ends the rows; a failure is passed to the
  // caller.
  while ((hr = results->GetNextRow()) == S_OK) {
    std::optional<PickerRow> row = RowOf(*results, domain, offer, search);
    if (!row) continue;
    // The limit is checked only when another matching row arrives. Filling exactly `limit` rows
    // therefore leaves truncated false, while one match more sets it and stops the search.
    if (out->rows.size() == limit) {
      out->truncated = true;
      return S_OK;
    }
    out->rows.push_back(std::move(*row));
  }
  return FAILED(hr) ? hr : S_OK;
}

void FindWellKnown(const PickerOffer& offer, const PickerSearch& search, std::size_t limit,
                   PickerResults* out) {
  if (!(search.kinds & offer.kinds & f::kWellKnownPrincipals)) return;
  const std::string prefix = Utf16ToUtf8(search.name_prefix);
  // Principals are taken in the offer's order, and a SID with no well-known account is skipped.
  for (const sec::Sid& sid : offer.well_known) {
    const std::optional<sec::Account> account = sec::WellKnownAccountOf(sid, nullptr);
    // The account name must start with the prefix, ignoring case.
    if (!account || FindNoCase(account->name, prefix) != 0) continue;
    // Rows already taken from the directory count against the same limit.
    if (out->rows.size() == limit) {
      out->truncated = true;
      return;
    }
    PickerRow row;
    row.object.name = Utf8ToUtf16(sec::TrusteeText(*account));
    row.object.display_name = Utf8ToUtf16(account->name);
    row.object.class_name = u"foreignSecurityPrincipal";
    row.object.sid = sid;
    row.object.scope_type = offer.scope_type;
    // These rows have no directory attributes, but they get empty fetched entries so that every
    // row has the same count.
    row.object.fetched.resize(search.fetch.size());
    row.type = "Well-known security principal";
    out->rows.push_back(std::move(row));
  }
}

}  // namespace

HRESULT OpenPickerDomain(const std::string& server, PickerDomain* out) {
  // An empty server fails at once as an unreachable server, without asking the directory.
  if (server.empty()) return ads::kStatusServerDown;
  sec::DomainIdentity identity;
  HRESULT hr = ads::DirectoryAccountResolver::DomainOf(server, &identity);
  if (FAILED(hr)) return hr;
  // Mixed mode starts false and is read from the domain's root object below.
  PickerDomain domain{server, identity.dns_name, identity.flat_name, false};
  std::shared_ptr<ads::DirectoryObject> root;
  hr = ads::Bind(DomainPath(domain), &root);
  if (FAILED(hr)) return hr;
  ads::Value mixed;
  // The domain counts as mixed only when nTMixedDomain reads as a nonzero integer; when it is
  // missing or unreadable the domain counts as native.
  domain.mixed_mode =
      SUCCEEDED(root->Get(u"nTMixedDomain", &mixed)) && mixed.Int32() && *mixed.Int32() != 0;
  *out = std::move(domain);
  return S_OK;
}

HRESULT FindPickerObjects(const PickerDomain& domain, const PickerOffer& offer,
                          const PickerSearch& search, PickerResults* out, std::size_t limit) {
  // The results are reset on every call, so a PickerResults can be reused between searches.
  out->rows.clear();
  out->truncated = false;
  const HRESULT hr = FindDirectoryObjects(domain, offer, search, limit, out);
  // On a directory failure no partial rows are returned.
  if (FAILED(hr)) {
    out->rows.clear();
    return hr;
  }
  // Once the directory rows have hit the limit, no well-known principal is added.
  if (!out->truncated) FindWellKnown(offer, search, limit, out);
  // A stable sort keeps directory rows ahead of well-known rows that have the same display name.
  std::stable_sort(out->rows.begin(), out->rows.end(), [](const PickerRow& a, const PickerRow& b) {
    return CompareNoCase(a.object.display_name, b.object.display_name) < 0;
  });
  return S_OK;
}

}  // namespace plat::ui::dialogs
