/*
 * Stores each path beside its GPO key in two parallel vectors, with a per-key count in a map that
 * answers membership: order comes from the vectors, lookups from the map. Push is the only step
 * that adds, and it keeps all three in step. Union appends only keys not yet counted, while
 * Intersect and Distinct build a fresh set and move it over this one.
 */
#include "search/gpo_path_set.h"

#include "platform/base/text.h"

namespace {

constexpr std::size_t kGuidLength = 36;

}  // namespace

GpoPathSet::GpoPathSet(std::initializer_list<std::string> paths) {
  for (const std::string& path : paths) Append(path);
}

std::string GpoPathSet::GpoKey(std::string_view path) {
  const std::size_t brace = path.find('{');
  // size - brace - 1 counts what follows the brace: "{1234}" leaves 5, short of 36, so such a path
  // keys on itself.
  if (brace != std::string_view::npos && path.size() - brace - 1 >= kGuidLength)
    return plat::ToUpper(path.substr(brace + 1, kGuidLength));
  return plat::ToUpper(path);
}

void GpoPathSet::Push(std::string path, std::string key) {
  ++counts_[key];
  keys_.push_back(std::move(key));
  paths_.push_back(std::move(path));
}

void GpoPathSet::Append(std::string path) {
  std::string key = GpoKey(path);
  Push(std::move(path), std::move(key));
}

bool GpoPathSet::Contains(std::string_view path) const { return counts_.count(GpoKey(path)) > 0; }

void GpoPathSet::Union(const GpoPathSet& other) {
  for (std::size_t i = 0; i < other.paths_.size(); ++i) {
    if (!counts_.count(other.keys_[i])) Push(other.paths_[i], other.keys_[i]);
  }
}

void GpoPathSet::Intersect(const GpoPathSet& other) {
  GpoPathSet result;
  for (std::size_t i = 0; i < other.paths_.size(); ++i) {
    if (counts_.count(other.keys_[i])) result.Push(other.paths_[i], other.keys_[i]);
  }
  *this = std::move(result);
}

void GpoPathSet::Distinct() {
  GpoPathSet result;
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    if (!result.counts_.count(keys_[i])) result.Push(std::move(paths_[i]), std::move(keys_[i]));
  }
  *this = std::move(result);
}

void GpoPathSet::Clear() {
  paths_.clear();
  keys_.clear();
  counts_.clear();
}
