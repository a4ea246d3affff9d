/*
 * Turns a GPO dump into a plan of directory objects for a target GPO, then writes that plan. Both
 * planners parse the target path once, walk the dump's records in order and map each header's path
 * onto the target's server and domain. They refuse the whole dump as soon as any mapped object
 * falls outside the target, so a refused dump yields no plan at all. Attributes attach to the
 * object opened by the latest accepted header and pass through a skip list first.
 */
#include "backup/dump_apply.h"

#include <optional>

#include "backup/dump_format.h"
#include "directory/ads_access.h"
#include "directory/gpo_store.h"
#include "platform/ads/core/dn.h"
#include "platform/ads/path_name.h"
#include "platform/base/text.h"

namespace backup {
namespace {

using plat::ads::Dn;

struct Target {
  std::string prefix;  // "LDAP://server/"
  std::string dc_tail;  // "DC=corp,DC=example"
  Dn dn;
};

std::optional<Target> ParseTarget(std::string_view path) {
  plat::ads::Pathname parser;
  std::u16string dn_text;
  const std::size_t cn = plat::FindNoCase(path, "CN=");
  const std::size_t dc = plat::FindNoCase(path, "DC=");
  if (cn == std::string_view::npos || dc == std::string_view::npos || dc < cn ||
      FAILED(parser.Set(Wide(path), plat::ads::PathSetType::kFull)) ||
      FAILED(parser.Retrieve(plat::ads::PathFormat::kX500Dn, &dn_text)))
    return std::nullopt;
  std::optional<Dn> dn = Dn::Parse(Narrow(dn_text));
  if (!dn) return std::nullopt;
  return Target{std::string(path.substr(0, cn)), std::string(path.substr(dc)), std::move(*dn)};
}

// The record's path moved onto the target's server and domain, as text to check; nullopt when
// the record's path has no CN= before a DC=.
std::optional<std::string> MapOntoTarget(std::string_view record_path, const Target& target) {
  const std::size_t cn = plat::FindNoCase(record_path, "CN=");
  const std::size_t dc = plat::FindNoCase(record_path, "DC=");
  if (cn == std::string_view::npos || dc == std::string_view::npos || dc < cn) return std::nullopt;
  return std::string(record_path.substr(cn, dc - cn)) + target.dc_tail;
}

// The mapped name, rewritten from its parsed form, when it lies within the target's subtree.
plat::Expected<std::string> Confine(std::string_view record_path, const std::optional<std::string>& mapped_dn,
                                    const Target& target, bool or_self) {
  std::optional<Dn> dn;
  if (mapped_dn) dn = Dn::Parse(*mapped_dn);
  // A name that does not parse is refused like one outside the target; or_self lets the target GPO
  // itself pass, which restore needs for the GPO's own record.
  if (!dn || !dn->IsUnder(target.dn, or_self))
    return plat::Fail(E_ACCESSDENIED, "The backup's directory dump names the object \"" + std::string(record_path) +
                                          "\", which lies outside the GPO " + target.dn.ToString() +
                                          "; nothing of the dump was applied.");
  return target.prefix + dn->ToString();
}

bool OnList(std::string_view list, std::u16string_view name) {
  // Wrapping the name in # keeps a short name such as cn from matching inside distinguishedName.
  return plat::FindNoCase(list, "#" + Narrow(name) + "#") != std::string_view::npos;
}

}  // namespace

plat::Expected<std::vector<DumpObject>> PlanRestore(std::string_view dump, std::string_view target_gpo_path,
                                                    bool security_permitted) {
  const std::optional<Target> target = ParseTarget(target_gpo_path);
  if (!target) return plat::Fail(E_ADS_BAD_PATHNAME, "The GPO path " + std::string(target_gpo_path) + " is not valid.");
  std::vector<DumpObject> objects;
  // open only ever points at the element just emplaced, so vector growth never leaves it dangling
  // when it is used.
  DumpObject* open = nullptr;
  DumpReader reader{std::string(dump)};
  DumpRecord record;
  while (reader.Next(&record)) {
    if (record.kind == DumpRecord::Kind::kHeader) {
      plat::Expected<std::string> path = Confine(record.path, MapOntoTarget(record.path, *target), *target, true);
      if (!path) return path.status();
      open = &objects.emplace_back(DumpObject{std::move(*path), record.class_name, {}});
    } else if (record.kind == DumpRecord::Kind::kAttribute && open) {
      const std::u16string& name = record.attribute.name;
      const bool security = plat::EqualsNoCase(name, u"nTSecurityDescriptor");
      if (OnList(kRestoreSkipList, name) || (security && !security_permitted)) continue;
      open->attributes.push_back(std::move(record.attribute));
    }
  }
  return objects;
}

plat::Expected<std::vector<DumpObject>> PlanImport(std::string_view dump, std::string_view target_gpo_path) {
  const std::optional<Target> target = ParseTarget(target_gpo_path);
  if (!target) return plat::Fail(E_ADS_BAD_PATHNAME, "The GPO path " + std::string(target_gpo_path) + " is not valid.");
  // The target's GUID text: after its first CN= up to the next ",".
  const std::size_t cn = plat::FindNoCase(target_gpo_path, "CN=") + 3;
  const std::string target_guid(target_gpo_path.substr(cn, target_gpo_path.find(',', cn) - cn));

  std::vector<DumpObject> objects;
  DumpObject* open = nullptr;
  std::optional<std::string> source_guid;
  DumpReader reader{std::string(dump)};
  DumpRecord record;
  while (reader.Next(&record)) {
    if (record.kind == DumpRecord::Kind::kHeader) {
      // Cleared first so that attributes following a skipped header are dropped instead of being
      // attached to the previous object.
      open = nullptr;
      if (!source_guid) {
        // Nothing is imported before the first CN=Machine; its GPO names the source GUID.
        const std::size_t machine = plat::FindNoCase(record.path, "CN=Machine");
        if (machine == std::string::npos) continue;
        const std::size_t guid = plat::FindNoCase(std::string_view(record.path).substr(machine + 3), "CN=");
        if (guid == std::string::npos) continue;
        source_guid = record.path.substr(machine + 3 + guid + 3, target_guid.size());
      }
      std::optional<std::string> mapped = MapOntoTarget(record.path, *target);
      const std::size_t at = mapped ? plat::FindNoCase(*mapped, *source_guid) : std::string::npos;
      // A header whose mapped path lacks the source GUID is skipped, while one with no mapped path
      // at all goes on to Confine and refuses the whole import.
      if (mapped && at == std::string::npos) continue;  // opens no object
      if (mapped) mapped->replace(at, source_guid->size(), target_guid);
      plat::Expected<std::string> path = Confine(record.path, mapped, *target, false);
      if (!path) return path.status();
      open = &objects.emplace_back(DumpObject{std::move(*path), record.class_name, {}});
    } else if (record.kind == DumpRecord::Kind::kAttribute && open) {
      if (!OnList(kImportSkipList, record.attribute.name)) open->attributes.push_back(std::move(record.attribute));
    }
  }
  return objects;
}

plat::Status ApplyDumpObjects(const std::vector<DumpObject>& objects, std::string_view target_gpo_path,
                              bool bind_existing) {
  plat::Status first_failure;
  for (const DumpObject& planned : objects) {
    AdsObject object;
    // Import never binds, so every object goes through creation; an object that cannot be created
    // is left out with its attributes.
    if (!bind_existing || FAILED(AdsBind(planned.path, &object))) {
      if (FAILED(CreateDirectoryObject(planned.path, planned.class_name, target_gpo_path, &object))) continue;
    }
    // Clearing the staged list first means SetInfo sends only the planned attributes.
    object->PurgePropertyList();
    for (const plat::ads::PropertyEntry& attribute : planned.attributes) object->PutPropertyItem(attribute);
    // An object with nothing to write is still bound or created, but gets no SetInfo.
    if (planned.attributes.empty()) continue;
    const HRESULT hr = object->SetInfo();
    // Only the first failure is kept; later objects are still written.
    if (FAILED(hr) && first_failure.ok())
      first_failure = plat::Fail(hr, "Cannot write the attributes of " + planned.path + ": " + plat::StatusMessage(hr));
  }
  return first_failure;
}

}  // namespace backup
