#pragma once
// The domains of the platform configuration as trees of DNS names: a child domain
// (east.corp.example) under the nearest configured domain its name ends in (corp.example).
#include <string>
#include <vector>

#include "platform/ads/core/directory_config.h"

namespace plat::ui::dialogs {

struct DomainTreeNode {
  std::string dns_name;   // east.corp.example
  std::string flat_name;  // EAST; empty when the configuration names none
  std::vector<DomainTreeNode> children;
};

// One tree per domain without a configured parent. Siblings are sorted by name ignoring case;
// a name configured twice (in any case) is listed once, as first configured.
std::vector<DomainTreeNode> BuildDomainTree(const std::vector<ads::DomainConfig>& domains);

}  // namespace plat::ui::dialogs
