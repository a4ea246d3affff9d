#pragma once
// Search filters in the string form of RFC 4515, parsed into a tree that backends evaluate or
// pass on. Assertion values are kept unescaped (raw bytes); EscapeFilterValue is the way to put
// user text into a filter.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ads {

struct Filter {
  enum class Kind { kAnd, kOr, kNot, kEquality, kSubstrings, kGreaterOrEqual, kLessOrEqual,
                    kPresent, kApprox, kExtensible };
  Kind kind = Kind::kPresent;
  std::string attribute;  // empty only for an extensible match without a type
  std::string value;      // the assertion value, unescaped
  // Substrings: `initial`*`any`*...*`final`; an empty initial or final is absent.
  std::string initial;
  std::vector<std::string> any;
  std::string final;
  // Extensible match: "attr:dn:1.2.3:=value".
  std::string matching_rule;
  bool dn_attributes = false;
  std::vector<Filter> children;  // And, Or (one or more) and Not (exactly one)

  // The RFC 4515 text of the tree, values escaped.
  std::string ToString() const;
};

// Parses a filter. A filter without the outer parentheses ("objectClass=user") is taken as if
// it had them. nullopt with `error` for anything malformed; nesting deeper than 128 levels is
// refused rather than risking the stack.
std::optional<Filter> ParseFilter(std::string_view text, std::string* error = nullptr);

// Escapes "*", "(", ")", "\" and NUL as \2a, \28, \29, \5c and \00 so the text is matched as it
// stands.
std::string EscapeFilterValue(std::string_view value);
std::u16string EscapeFilterValue(std::u16string_view value);

// The matching rules of the directory's bitwise comparisons.
inline constexpr std::string_view kMatchBitAnd = "1.2.840.113556.1.4.803";
inline constexpr std::string_view kMatchBitOr = "1.2.840.113556.1.4.804";

}  // namespace plat::ads
