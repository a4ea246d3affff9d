/*
 * Turns command-line arguments into bound directory objects. A GPO named as "{GUID}" is bound
 * directly under the domain's Policies container. Any other GPO name is looked up by displayName
 * there, and a name two GPOs share is refused with their GUIDs. Both paths end in BindGpo, which
 * reads the GPO's cn and displayName. Containers given as a DN or as an OU path are bound, renamed
 * to the DN the directory stores, and checked to be the domain or an OU. The Session supplies the
 * domain's DN, its DNS name and the ADs path for each DN.
 */
#include "tools/nimba-gpo/arguments.h"

#include <algorithm>
#include <vector>

#include "directory/ads_names.h"
#include "platform/ads/core/ads_status.h"
#include "platform/ads/core/filter.h"
#include "platform/ads/path_name.h"
#include "platform/base/guid.h"
#include "platform/base/text.h"
#include "tools/nimba-gpo/session.h"

namespace nimba::gpo {
namespace {

// Relative to the domain; ResolveGpo appends the session's domain DN.
constexpr const char* kPolicies = "CN=Policies,CN=System";

// Wraps text in double quotes, the way error messages show arguments.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Binds a GPO by its DN and reads what a target holds.
Status BindGpo(Session& session, const std::string& dn_text, const std::string& shown_as, GpoTarget* out) {
  // dn_text is either built from a parsed GUID or taken from a search result, so a parse failure
  // is blamed on the directory.
  auto dn = plat::ads::Dn::Parse(dn_text);
  if (!dn) return Failure("the directory gave an unusable name " + Quoted(dn_text));
  GpoTarget target;
  target.dn = std::move(*dn);
  target.path = session.PathOf(target.dn);
  // A missing object gets its own message; any other bind failure, or a failed read of cn, is
  // reported with its HRESULT.
  HRESULT hr = AdsBind(target.path, &target.object);
  if (hr == plat::ads::kStatusNoSuchObject)
    return Failure("no GPO " + shown_as + " in " + session.domain_name());
  // The GUID is taken from the stored cn, not from the argument, so its form is the directory's.
  if (SUCCEEDED(hr)) hr = AdsGetString(target.object, "cn", &target.guid);
  if (FAILED(hr)) return Failed("cannot read the GPO " + shown_as, hr);
  // A GPO without a readable displayName is still bound; its name is simply empty.
  if (FAILED(AdsGetString(target.object, "displayName", &target.name))) target.name.clear();
  *out = std::move(target);
  return {};
}

}  // namespace

Status ResolveGpo(Session& session, std::string_view argument, GpoTarget* out) {
  // Handled before the '{' test, because front() needs at least one character.
  if (argument.empty()) return Usage("a GPO is named by its {GUID} or its display name, not by an empty text");
  const std::string policies = std::string(kPolicies) + "," + session.domain_dn().ToString();
  if (argument.front() == '{') {
    // If the text starts with '{' but does not parse as a GUID, control falls through to the name
    // search, so "{not a guid}" is treated as a display name.
    if (const auto guid = plat::Guid::Parse(argument))
      return BindGpo(session, "CN=" + guid->ToString() + "," + policies, guid->ToString(), out);
  }

  const std::string filter =
      "(&(objectClass=groupPolicyContainer)(displayName=" + plat::ads::EscapeFilterValue(argument) + "))";
  std::vector<AdsRow> rows;
  // The search is rooted at the Policies container. The column order fixes row[0] as the cn (GUID)
  // and row[1] as the DN.
  const HRESULT hr = AdsSearch(session.PathOf(policies), filter, {"cn", "distinguishedName"}, &rows);
  if (FAILED(hr)) return Failed("cannot look for the GPO " + Quoted(argument), hr);
  if (rows.empty()) return Failure("no GPO named " + Quoted(argument) + " in " + session.domain_name());
  // For two matches the message reads, for example, "\"X\" names 2 GPOs; give one of their GUIDs:
  // {A...}, {B...}", with the GUIDs sorted so the text does not depend on result order.
  if (rows.size() > 1) {
    std::vector<std::string> guids;
    for (const AdsRow& row : rows) guids.push_back(row[0]);
    std::sort(guids.begin(), guids.end());
    std::string list;
    for (const std::string& guid : guids) list += (list.empty() ? "" : ", ") + guid;
    return Failure(Quoted(argument) + " names " + std::to_string(rows.size()) +
                            " GPOs; give one of their GUIDs: " + list);
  }
  return BindGpo(session, rows[0][1], Quoted(argument), out);
}

Status ResolveGpoPath(Session& session, const std::string& path, GpoTarget* out) {
  plat::ads::Pathname parser;
  std::u16string dn;
  // Both steps must succeed: the full ADs path is parsed, then its X.500 DN is taken back out and
  // narrowed from UTF-16.
  if (FAILED(parser.Set(Wide(path), plat::ads::PathSetType::kFull)) ||
      FAILED(parser.Retrieve(plat::ads::PathFormat::kX500Dn, &dn)))
    return Failure("the directory gave an unusable path " + Quoted(path));
  return BindGpo(session, Narrow(dn), path, out);
}

std::string CanonicalNameOf(const plat::ads::Dn& dn) {
  std::string canonical;
  // If translation fails, callers get the DN text instead of an empty name.
  if (FAILED(DnToCanonicalName(dn.ToString(), &canonical))) return dn.ToString();
  // The domain itself reads "corp.example/".
  if (!canonical.empty() && canonical.back() == '/') canonical.pop_back();
  return canonical;
}

std::string CanonicalNameOfPath(const std::string& path) {
  plat::ads::Pathname parser;
  std::u16string dn;
  if (FAILED(parser.Set(Wide(path), plat::ads::PathSetType::kFull)) ||
      FAILED(parser.Retrieve(plat::ads::PathFormat::kX500Dn, &dn)))
    return path;
  const auto parsed = plat::ads::Dn::Parse(Narrow(dn));
  // The path is returned unchanged when it yields no DN or that DN does not parse.
  return parsed ? CanonicalNameOf(*parsed) : path;
}

std::vector<LinkEntry> LinksTo(const std::vector<LinkEntry>& entries, std::string_view guid) {
  std::vector<LinkEntry> found;
  for (const LinkEntry& entry : entries) {
    std::string parent, leaf;
    // Only the leaf of each link path is compared, case-insensitively, with "CN=" plus the GUID.
    // Entries whose path cannot be split are skipped, and every matching entry is kept in list
    // order.
    if (SUCCEEDED(SplitLeaf(entry.path, &parent, &leaf)) && plat::EqualsNoCase(leaf, "CN=" + std::string(guid)))
      found.push_back(entry);
  }
  return found;
}

Status ResolveContainer(Session& session, std::string_view argument, ContainerTarget* out) {
  const plat::ads::Dn& domain = session.domain_dn();
  ContainerTarget target;
  // Any "=" makes the argument a DN, so an OU name containing "=" cannot be given as a path.
  if (argument.find('=') != std::string_view::npos) {
    std::string error;
    auto dn = plat::ads::Dn::Parse(argument, &error);
    if (!dn) return Failure(Quoted(argument) + " is not a valid distinguished name: " + error);
    if (!dn->IsUnder(domain, true))
      return Failure(Quoted(argument) + " is not in the domain " + session.domain_name());
    target.dn = std::move(*dn);
  } else {
    std::vector<std::string> names;
    std::string_view rest = argument;
    while (true) {
      // "Headquarters/Sales" yields {"Headquarters", "Sales"}. A doubled, leading or trailing
      // slash yields an empty name, and so does an empty argument, which the loop below refuses.
      const std::size_t slash = rest.find('/');
      names.emplace_back(rest.substr(0, slash));
      if (slash == std::string_view::npos) break;
      rest.remove_prefix(slash + 1);
    }
    // "corp.example/Sales" and "corp.example" start at the domain itself.
    if (plat::EqualsNoCase(names.front(), session.domain_name())) names.erase(names.begin());
    target.dn = domain;
    for (const std::string& name : names) {
      if (name.empty())
        return Failure(Quoted(argument) + " is not a path of OU names below " + session.domain_name() +
                                " (such as Headquarters/Sales)");
      // The first name is the topmost OU: "Headquarters/Sales" becomes
      // OU=Sales,OU=Headquarters,<domain>.
      target.dn = target.dn.Child({"OU", name});
    }
  }

  target.path = session.PathOf(target.dn);
  HRESULT hr = AdsBind(target.path, &target.object);
  if (hr == plat::ads::kStatusNoSuchObject)
    return Failure("no container " + Quoted(argument) + " in " + session.domain_name());
  // Names as the directory writes them, whatever case and blanks the argument had.
  std::string dn;
  if (SUCCEEDED(hr)) hr = AdsGetString(target.object, "distinguishedName", &dn);
  if (FAILED(hr)) return Failed("cannot read the container " + Quoted(argument), hr);
  // The DN and path are rebuilt from the stored distinguishedName; if that does not parse, the DN
  // built from the argument is kept.
  if (auto stored = plat::ads::Dn::Parse(dn)) target.dn = std::move(*stored);
  target.path = session.PathOf(target.dn);
  target.canonical = CanonicalNameOf(target.dn);
  // The class check comes after binding, so a DN naming, say, a user is refused with its class
  // named rather than as missing.
  const std::string object_class = AdsClassOf(target.object);
  if (!plat::EqualsNoCase(object_class, "organizationalUnit") && !plat::EqualsNoCase(object_class, "domainDNS"))
    return Failure(Quoted(argument) + " is a " + object_class + ", not the domain or an OU");
  *out = std::move(target);
  return {};
}

}  // namespace nimba::gpo
