#pragma once
// The attributes of a server's schema (its attributeSchema objects), looked up by name.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ads/core/backend.h"

namespace plat::ads::ldap {

// The attributes the schema is read with.
inline constexpr const char* kSchemaAttributes[] = {"lDAPDisplayName", "attributeSyntax",
                                                    "oMSyntax", "isSingleValued", "systemOnly"};

// The syntax of an attribute from its attributeSyntax OID (2.5.5.x), or from its oMSyntax
// number when the OID is missing or unknown; text when neither says more.
Syntax SyntaxFromSchema(std::string_view attribute_syntax, std::string_view om_syntax);

class AttributeSchema {
 public:
  // Builds the table from attributeSchema entries read with kSchemaAttributes; entries
  // without a display name are skipped.
  explicit AttributeSchema(const std::vector<Entry>& entries);

  std::optional<AttributeInfo> Describe(std::string_view name) const;
  std::size_t size() const { return by_name_.size(); }

 private:
  std::unordered_map<std::string, AttributeInfo> by_name_;  // lower-case name
};

}  // namespace plat::ads::ldap
