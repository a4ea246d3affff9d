#include "platform/ui/dialogs/domain_browser_tree.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "platform/base/text.h"

namespace plat::ui::dialogs {
namespace {

constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

struct Flat {
  const ads::DomainConfig* domain;
  std::size_t parent = kNoParent;
};

// The nodes whose parent is `parent`, each with its own subtree, sorted by name.
std::vector<DomainTreeNode> ChildrenOf(const std::vector<Flat>& flat, std::size_t parent) {
  std::vector<DomainTreeNode> children;
  for (std::size_t i = 0; i < flat.size(); ++i)
    if (flat[i].parent == parent)
      children.push_back(
          {flat[i].domain->dns_name, flat[i].domain->flat_name, ChildrenOf(flat, i)});
  std::sort(children.begin(), children.end(), [](const DomainTreeNode& a, const DomainTreeNode& b) {
    return CompareNoCase(a.dns_name, b.dns_name) < 0;
  });
  return children;
}

}  // namespace

std::vector<DomainTreeNode> BuildDomainTree(const std::vector<ads::DomainConfig>& domains) {
  std::vector<Flat> flat;
  std::map<std::string, std::size_t> by_key;  // lower-case DNS name -> index in flat
  for (const ads::DomainConfig& domain : domains) {
    if (domain.dns_name.empty()) continue;
    if (by_key.emplace(ToLower(domain.dns_name), flat.size()).second) flat.push_back(Flat{&domain});
  }
  // The nearest parent: drop leading labels until a configured name remains.
  for (Flat& entry : flat) {
    std::string rest = ToLower(entry.domain->dns_name);
    for (std::size_t dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
      rest.erase(0, dot + 1);
      if (const auto found = by_key.find(rest); found != by_key.end()) {
        entry.parent = found->second;
        break;
      }
    }
  }
  return ChildrenOf(flat, kNoParent);
}

}  // namespace plat::ui::dialogs
