#pragma once
// One object as the embedded directory keeps it: its row id (creation order), its parent's id,
// its name and its attributes in the object's own order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/core/backend.h"

namespace plat::ads::store {

struct StoredObject {
  std::int64_t id = 0;
  std::int64_t parent = 0;  // 0 for the domain object
  std::string dn;
  std::vector<Attribute> attributes;

  const Attribute* Find(std::string_view name) const;
  Attribute* Find(std::string_view name);
};

}  // namespace plat::ads::store
