#pragma once
// What `list` and `show` tell about a GPO: its names, versions, flags, links, extension lists
// and folder, read through the same directory engines the console uses, as text and as JSON.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "directory/link_list.h"
#include "tools/nimba-gpo/arguments.h"

namespace nimba::gpo {

struct GpoLink {
  std::string container;  // canonical name, "corp.example/Headquarters"
  std::string dn;
  bool enforced = false;  // No Override
  bool disabled = false;
};

struct GpoFacts {
  std::string guid;
  std::string name;
  std::string dn;
  std::string folder;  // gPCFileSysPath
  std::uint16_t computer_version = 0;
  std::uint16_t user_version = 0;
  std::uint32_t flags = 0;  // 1 user settings disabled, 2 computer settings disabled
  std::string machine_extensions;  // gPCMachineExtensionNames as written
  std::string user_extensions;     // gPCUserExtensionNames
  std::vector<GpoLink> links;      // by container name
};

// Reads the link lists of the containers that link a GPO, each container once per run.
class LinkReader {
 public:
  explicit LinkReader(Session& session) : session_(session) {}
  // The links of the GPO, sorted by container name.
  Status LinksOf(const GpoTarget& gpo, std::vector<GpoLink>* links);

 private:
  struct Container {
    std::string dn;
    std::string canonical;
    std::vector<LinkEntry> entries;
  };
  Status Read(const std::string& path, const Container** container);

  Session& session_;
  std::map<std::string, Container> containers_;  // by ADs path
};

Status ReadGpoFacts(const GpoTarget& gpo, LinkReader& links, GpoFacts* out);

// "enabled", "user settings disabled", "computer settings disabled", "all settings disabled".
std::string FlagsText(std::uint32_t flags);
// "corp.example/Servers (enforced, disabled)".
std::string LinkText(const GpoLink& link);

// The GPO as JSON; `details` adds the folder and the extension lists.
nlohmann::json FactsToJson(const GpoFacts& facts, bool details);

}  // namespace nimba::gpo
