/*
 * Looks up one of a stored object's attributes by name, ignoring case, with a linear scan that
 * returns the first match or null.
 */
#include "platform/ads/store/stored_object.h"

#include "platform/base/text.h"

namespace plat::ads::store {

const Attribute* StoredObject::Find(std::string_view name) const {
  for (const Attribute& attribute : attributes)
    if (EqualsNoCase(attribute.name, name)) return &attribute;
  return nullptr;
}

Attribute* StoredObject::Find(std::string_view name) {
  for (Attribute& attribute : attributes)
    if (EqualsNoCase(attribute.name, name)) return &attribute;
  return nullptr;
}

}  // namespace plat::ads::store
