#pragma once
// The display names of the GPOs a search met, by GPO (gpo_path_set.h): the directory searches
// bring them along, so the results are named without binding each GPO again.
#include <string>
#include <string_view>
#include <unordered_map>

#include "search/gpo_path_set.h"

class GpoDisplayNames {
 public:
  void Add(std::string_view path, std::string name) { names_[GpoPathSet::GpoKey(path)] = std::move(name); }
  // Null when the search did not meet the GPO.
  const std::string* Find(std::string_view path) const {
    auto it = names_.find(GpoPathSet::GpoKey(path));
    return it == names_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<std::string, std::string> names_;
};
