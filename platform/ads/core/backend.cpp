/*
 * Looks up an entry's attributes by name, ignoring case, with a linear scan that returns the first
 * match in the directory's order. First also yields nullptr when the attribute exists but holds no
 * values.
 */
#include "platform/ads/core/backend.h"

#include "platform/base/text.h"

namespace plat::ads {

const Attribute* Entry::Find(std::string_view name) const {
  for (const Attribute& attribute : attributes)
    if (EqualsNoCase(attribute.name, name)) return &attribute;
  return nullptr;
}

const std::string* Entry::First(std::string_view name) const {
  const Attribute* attribute = Find(name);
  return attribute && !attribute->values.empty() ? &attribute->values.front() : nullptr;
}

}  // namespace plat::ads
