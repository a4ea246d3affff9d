/*
 * Builds a table of attribute descriptions from a server's attributeSchema entries and answers
 * lookups by name without regard to case. An entry's syntax comes from its attributeSyntax OID
 * first, then from its oMSyntax number, and is text when neither is known. The single-valued and
 * system-only flags are set only by the value TRUE.
 */
#include "platform/ads/ldap/attribute_schema.h"

#include "platform/base/text.h"

namespace plat::ads::ldap {
namespace {

std::optional<Syntax> SyntaxFromOmSyntax(std::string_view om_syntax) {
  struct Pair {
    std::string_view number;
    Syntax syntax;
  };
  static constexpr Pair kTable[] = {
      {"1", Syntax::kBoolean},           {"2", Syntax::kInteger},
      {"4", Syntax::kOctetString},       {"6", Syntax::kOid},
      {"10", Syntax::kInteger},          {"18", Syntax::kNumericString},
      {"19", Syntax::kPrintableString},  {"20", Syntax::kCaseIgnoreString},
      {"22", Syntax::kPrintableString},  {"23", Syntax::kTime},
      {"24", Syntax::kTime},             {"27", Syntax::kCaseExactString},
      {"64", Syntax::kUnicodeString},    {"65", Syntax::kLargeInteger},
      {"66", Syntax::kSecurityDescriptor}, {"127", Syntax::kDn},
  };
  // A number not in the table gives nullopt, which leaves the choice to SyntaxFromSchema's text
  // fallback.
  for (const Pair& pair : kTable)
    if (pair.number == om_syntax) return pair.syntax;
  return std::nullopt;
}

// A missing attribute counts as false, and so does any value other than TRUE in some letter case.
bool IsTrue(const std::string* value) { return value && EqualsNoCase(*value, "TRUE"); }

}  // namespace

Syntax SyntaxFromSchema(std::string_view attribute_syntax, std::string_view om_syntax) {
  if (const auto syntax = SyntaxFromOid(attribute_syntax)) return *syntax;
  if (const auto syntax = SyntaxFromOmSyntax(om_syntax)) return *syntax;
  return Syntax::kUnicodeString;
}

AttributeSchema::AttributeSchema(const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    const std::string* name = entry.First("lDAPDisplayName");
    // An entry without a display name could not be looked up, so it is skipped rather than stored
    // under an empty key.
    if (!name || name->empty()) continue;
    const std::string* attribute_syntax = entry.First("attributeSyntax");
    const std::string* om_syntax = entry.First("oMSyntax");
    AttributeInfo info;
    info.name = *name;
    info.syntax = SyntaxFromSchema(attribute_syntax ? *attribute_syntax : "",
                                   om_syntax ? *om_syntax : "");
    info.single_valued = IsTrue(entry.First("isSingleValued"));
    info.system_only = IsTrue(entry.First("systemOnly"));
    // Keys are lower-cased so that Describe matches any case. A later entry whose name differs
    // only in case replaces the earlier one.
    by_name_[ToLower(*name)] = std::move(info);
  }
}

std::optional<AttributeInfo> AttributeSchema::Describe(std::string_view name) const {
  const auto it = by_name_.find(ToLower(name));
  if (it == by_name_.end()) return std::nullopt;
  return it->second;
}

}  // namespace plat::ads::ldap
