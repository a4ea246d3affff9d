/*
 * Collects what list and show report about a GPO and renders it as text and JSON. ReadGpoFacts
 * reads the GPO's attributes and its GPT.INI version, then asks a LinkReader for the links.
 * LinkReader finds the containers that link the GPO and caches each container's DN, canonical name
 * and link list by ADs path. Passing one LinkReader to every ReadGpoFacts call of a run means a
 * container linking several GPOs is read only once.
 */
#include "tools/nimba-gpo/gpo_facts.h"

#include <algorithm>

#include "directory/gpo_store.h"
#include "platform/base/text.h"
#include "platform/grouppolicy/gpo_version.h"
#include "tools/nimba-gpo/session.h"

namespace nimba::gpo {

// Nothing is cached when a read fails, so a later call retries that path. The returned pointer
// stays valid for the reader's lifetime, because std::map insertions do not move existing
// elements.
Status LinkReader::Read(const std::string& path, const Container** container) {
  auto it = containers_.find(path);
  if (it == containers_.end()) {
    Container read;
    AdsObject object;
    std::int32_t block = 0;
    HRESULT hr = AdsBind(path, &object);
    if (SUCCEEDED(hr)) hr = AdsGetString(object, "distinguishedName", &read.dn);
    if (SUCCEEDED(hr)) hr = ReadLinksForPage(path, &read.entries, &block);
    if (FAILED(hr)) return Failed("cannot read the links of " + path, hr);
    const auto dn = plat::ads::Dn::Parse(read.dn);
    // The canonical name falls back to the raw DN text when that does not parse.
    read.canonical = dn ? CanonicalNameOf(*dn) : read.dn;
    it = containers_.emplace(path, std::move(read)).first;
  }
  *container = &it->second;
  return {};
}

Status LinkReader::LinksOf(const GpoTarget& gpo, std::vector<GpoLink>* links) {
  std::vector<std::string> paths;
  const HRESULT hr = FindLinkingContainers(gpo.object, session_.controller(), &paths);
  if (FAILED(hr)) return Failed("cannot find the containers that link " + gpo.guid, hr);
  // links is cleared only once the linking containers are known.
  links->clear();
  for (const std::string& path : paths) {
    const Container* container = nullptr;
    NIMBA_GPO_TRY(Read(path, &container));
    // One container may hold more than one entry for the GPO; each becomes its own GpoLink.
    for (const LinkEntry& entry : LinksTo(container->entries, gpo.guid)) {
      GpoLink link;
      link.container = container->canonical;
      link.dn = container->dn;
      OptionToBoxes(entry.option, &link.enforced, &link.disabled);
      links->push_back(std::move(link));
    }
  }
  // Names are compared byte by byte, so "corp.example" sorts before "corp.example/Servers". The
  // sort is stable, so links with equal names keep their order of discovery.
  std::stable_sort(links->begin(), links->end(),
                   [](const GpoLink& a, const GpoLink& b) { return a.container < b.container; });
  return {};
}

Status ReadGpoFacts(const GpoTarget& gpo, LinkReader& links, GpoFacts* out) {
  GpoFacts facts;
  facts.guid = gpo.guid;
  facts.name = gpo.name;
  facts.dn = gpo.dn.ToString();
  // The folder, flags and extension lists are optional: an unreadable one is left empty or 0
  // rather than failing the GPO. Links are the only part whose failure is passed on.
  if (FAILED(AdsGetString(gpo.object, "gPCFileSysPath", &facts.folder))) facts.folder.clear();
  bool found = false;
  // One number holds both revisions; plat::gp splits it into the computer part and the user part.
  const std::uint32_t version = ReadVersion(gpo.path, facts.folder + "\\GPT.INI", &found);
  facts.computer_version = plat::gp::ComputerRevision(version);
  facts.user_version = plat::gp::UserRevision(version);
  std::int32_t flags = 0;
  // The signed directory integer is reinterpreted as unsigned bits; unreadable flags stay 0, which
  // reads as "enabled".
  if (SUCCEEDED(AdsGetInt(gpo.object, "flags", &flags))) facts.flags = static_cast<std::uint32_t>(flags);
  if (FAILED(AdsGetString(gpo.object, "gPCMachineExtensionNames", &facts.machine_extensions)))
    facts.machine_extensions.clear();
  if (FAILED(AdsGetString(gpo.object, "gPCUserExtensionNames", &facts.user_extensions)))
    facts.user_extensions.clear();
  NIMBA_GPO_TRY(links.LinksOf(gpo, &facts.links));
  *out = std::move(facts);
  return {};
}

std::string FlagsText(std::uint32_t flags) {
  // Only the two low bits count: flags 5 gives 5 & 3 = 1, "user settings disabled".
  switch (flags & 3) {
    case 0: return "enabled";
    case 1: return "user settings disabled";
    case 2: return "computer settings disabled";
    default: return "all settings disabled";
  }
}

std::string LinkText(const GpoLink& link) {
  std::string text = link.container;
  // Both marks come in one parenthesis, as in "corp.example/Branch Offices/Osaka (enforced,
  // disabled)".
  if (link.enforced && link.disabled) return text + " (enforced, disabled)";
  if (link.enforced) return text + " (enforced)";
  if (link.disabled) return text + " (disabled)";
  return text;
}

nlohmann::json FactsToJson(const GpoFacts& facts, bool details) {
  nlohmann::json links = nlohmann::json::array();
  for (const GpoLink& link : facts.links)
    links.push_back({{"container", link.container}, {"dn", link.dn}, {"enforced", link.enforced},
                     {"disabled", link.disabled}});
  nlohmann::json json = {{"guid", facts.guid},
                         {"name", facts.name},
                         {"dn", facts.dn},
                         {"computerVersion", facts.computer_version},
                         {"userVersion", facts.user_version},
                         {"flags", facts.flags},
                         {"status", FlagsText(facts.flags)},
                         {"links", links}};
  if (details) {
    json["folder"] = facts.folder;
    json["computerExtensions"] = facts.machine_extensions;
    json["userExtensions"] = facts.user_extensions;
  }
  return json;
}

}  // namespace nimba::gpo
