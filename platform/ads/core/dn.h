#pragma once
// Distinguished names as the directory writes them (RFC 4514): "CN=Policies,CN=System,DC=corp".
// Values are kept unescaped in memory and escaped again when a name is written, so text taken
// from a user can never add a component to a name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ads {

struct Rdn {
  std::string type;   // attribute name as written, e.g. "CN"
  std::string value;  // unescaped UTF-8

  // "CN=a\,b": the component with its value escaped.
  std::string ToString() const;
  // Upper-cased type and value, the form two equal components share.
  std::string Key() const;
};

class Dn {
 public:
  Dn() = default;
  explicit Dn(std::vector<Rdn> rdns) : rdns_(std::move(rdns)) {}

  // Parses a name; blanks around "," and "=" are accepted (names such as
  // "CN=Policies, CN=System" are in use). The empty text is the empty name. Anything malformed
  // (missing "=", bad escape, a multi-valued component, an empty type or value) gives nullopt and
  // `error`, when given, says why.
  static std::optional<Dn> Parse(std::string_view text, std::string* error = nullptr);

  const std::vector<Rdn>& rdns() const { return rdns_; }
  bool empty() const { return rdns_.empty(); }
  std::size_t size() const { return rdns_.size(); }
  const Rdn& leaf() const { return rdns_.front(); }

  // The name without its first component; the empty name stays empty.
  Dn Parent() const;
  // `rdn` + "," + this name.
  Dn Child(const Rdn& rdn) const;
  // `relative` (one or more components) placed before this name.
  Dn Concat(const Dn& relative) const;
  // True when this name ends with `ancestor` (a name is under itself when `or_self`).
  bool IsUnder(const Dn& ancestor, bool or_self) const;

  std::string ToString() const;
  // One text per name regardless of case, blanks and escaping: the key for comparisons.
  std::string Key() const;

  // "DC=corp,DC=example" -> "corp.example": the DC components in order, joined by dots; empty
  // when the name has none.
  std::string DnsDomain() const;
  // "corp.example" -> DC=corp,DC=example; nullopt for an empty label.
  static std::optional<Dn> FromDnsDomain(std::string_view dns);

 private:
  std::vector<Rdn> rdns_;
};

// Escapes a value for use inside a name component: "," "+" "\"" "\\" "<" ">" ";" "=" and NUL
// anywhere, "#" or a blank at the start, a blank at the end.
std::string EscapeRdnValue(std::string_view value);
std::u16string EscapeRdnValue(std::u16string_view value);

}  // namespace plat::ads
