#pragma once
// The directory's matching rules: how a value is normalised for comparison and index lookup,
// and how a filter is evaluated against one object (RFC 4511 three-valued logic).
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/core/dn.h"
#include "platform/ads/core/filter.h"
#include "platform/ads/store/schema.h"
#include "platform/ads/store/stored_object.h"

namespace plat::ads::store {

// Index keys are cut to this many bytes; the full comparison happens on the candidates.
inline constexpr std::size_t kMatchKeyLimit = 256;

// The normalised form of a value: upper case for case-ignoring text, the canonical form of a
// name, a number or a time, the bytes themselves for binary values. nullopt for a value that is
// not valid for its syntax, and for security descriptors, which are never compared.
std::optional<std::string> NormalizeValue(Syntax syntax, std::string_view value);
// The index key of a value: its normalised form cut to kMatchKeyLimit bytes.
std::optional<std::string> IndexKey(Syntax syntax, std::string_view value);

class FilterMatcher {
 public:
  // `domain` is the directory's domain: objectCategory short names resolve below its schema.
  FilterMatcher(const Schema& schema, const Dn& domain) : schema_(schema), domain_(domain) {}

  bool Matches(const Filter& filter, const StoredObject& object) const;

  // The normalised assertion value of an equality filter as the index holds it, or nullopt
  // when the filter cannot use the index.
  std::optional<std::string> EqualityIndexKey(const Filter& filter) const;
  // The syntax of an attribute, or nullopt when the schema does not know it.
  std::optional<Syntax> SyntaxOf(std::string_view attribute) const;

 private:
  enum class Tri { kFalse, kTrue, kUndefined };
  Tri Evaluate(const Filter& filter, const StoredObject& object) const;
  Tri EvaluateItem(const Filter& filter, const StoredObject& object) const;
  std::optional<std::string> AssertionKey(const Filter& filter, Syntax syntax) const;

  const Schema& schema_;
  Dn domain_;
};

}  // namespace plat::ads::store
