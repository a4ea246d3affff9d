/*
 * Parses and prints distinguished names as lists of single-valued components, most specific first,
 * so "CN=Users,DC=corp,DC=example" holds CN=Users at index 0. Parse unescapes values, and
 * Rdn::ToString escapes them again. Key upper-cases type and value before escaping, giving the
 * case-blind form that IsUnder and Dn::Key compare. Parent, Child and Concat build new names by
 * slicing or prepending component lists. DnsDomain and FromDnsDomain convert between DC components
 * and dotted domain names.
 */
#include "platform/ads/core/dn.h"

#include "platform/base/text.h"

namespace plat::ads {
namespace {

bool IsBlank(char c) { return c == ' '; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsTypeChar(char c, bool first) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (first) return c >= '0' && c <= '9';  // numeric OIDs start with a digit
  return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Returns false so callers can write return Fail(...). error may be null, and then the message is
// dropped.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Parses one component starting at pos; stops before the "," that ends it.
bool ParseRdn(std::string_view text, std::size_t& pos, Rdn& rdn, std::string* error) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  const std::size_t type_start = pos;
  while (pos < text.size() && IsTypeChar(text[pos], pos == type_start)) ++pos;
  rdn.type.assign(text.substr(type_start, pos - type_start));
  if (rdn.type.empty()) return Fail(error, "a name component has no attribute type");
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos >= text.size() || text[pos] != '=')
    return Fail(error, "the component \"" + rdn.type + "\" has no \"=\"");
  ++pos;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '#')
    return Fail(error, "hex-encoded name values are not supported");

  rdn.value.clear();
  std::size_t kept = 0;  // length of the value up to its last escaped or non-blank character
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == ',') break;
    if (c == '+') return Fail(error, "multi-valued name components are not supported");
    if (c == '"' || c == ';' || c == '<' || c == '>' || c == '=' || c == '\0')
      return Fail(error, std::string("unescaped \"") + (c ? std::string(1, c) : "NUL") +
                             "\" in the value of " + rdn.type);
    if (c == '\\') {
      if (pos + 1 >= text.size()) return Fail(error, "the name ends in a lone backslash");
      const char n = text[pos + 1];
      const int hi = HexDigit(n);
      if (hi >= 0) {
        const int lo = pos + 2 < text.size() ? HexDigit(text[pos + 2]) : -1;
        if (lo < 0) return Fail(error, "a backslash is followed by a single hex digit");
        // Two hex digits make one byte: "\2C" gives 2*16+12 = 44, which is ",".
        rdn.value += static_cast<char>(hi * 16 + lo);
        pos += 3;
      } else if (std::string_view(" \"#+,;<=>\\/").find(n) != std::string_view::npos) {
        // "\/" is how ADs paths escape a slash inside a name.
        rdn.value += n;
        pos += 2;
      } else {
        return Fail(error, std::string("invalid escape \"\\") + n + "\"");
      }
      kept = rdn.value.size();
      continue;
    }
    rdn.value += c;
    if (!IsBlank(c)) kept = rdn.value.size();
    ++pos;
  }
  rdn.value.resize(kept);  // blanks before the "," are not part of the value
  // Empty or blank-only values such as "CN=," or "CN=  " fail here.
  if (rdn.value.empty()) return Fail(error, "the value of " + rdn.type + " is empty");
  return true;
}

}  // namespace

std::string EscapeRdnValue(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 4);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const bool first = i == 0, last = i + 1 == value.size();
    if (c == '\0') {
      out += "\\00";
    } else if (std::string_view(",+\"\\<>;=").find(c) != std::string_view::npos ||
               (first && (c == '#' || c == ' ')) || (last && c == ' ')) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

std::u16string EscapeRdnValue(std::u16string_view value) {
  return Utf8ToUtf16(EscapeRdnValue(Utf16ToUtf8(value)));
}

std::string Rdn::ToString() const { return type + "=" + EscapeRdnValue(value); }

// The case-blind form: "cn=users" and "CN=Users" both give "CN=USERS".
std::string Rdn::Key() const { return ToUpper(type) + "=" + EscapeRdnValue(ToUpper(value)); }

std::optional<Dn> Dn::Parse(std::string_view text, std::string* error) {
  Dn dn;
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  // Empty or blank-only text is the empty name, not an error.
  if (pos == text.size()) return dn;
  while (true) {
    Rdn rdn;
    if (!ParseRdn(text, pos, rdn, error)) return std::nullopt;
    dn.rdns_.push_back(std::move(rdn));
    if (pos >= text.size()) break;
    ++pos;  // the ","
    // A trailing "," fails, so "CN=a," is rejected. Blanks after a "," are skipped by ParseRdn.
    if (pos >= text.size()) {
      Fail(error, "the name ends with \",\"");
      return std::nullopt;
    }
  }
  return dn;
}

Dn Dn::Parent() const {
  if (rdns_.empty()) return {};
  // Drops the first component. The parent of the empty name stays empty.
  return Dn(std::vector<Rdn>(rdns_.begin() + 1, rdns_.end()));
}

Dn Dn::Child(const Rdn& rdn) const {
  std::vector<Rdn> rdns;
  rdns.reserve(rdns_.size() + 1);
  rdns.push_back(rdn);
  rdns.insert(rdns.end(), rdns_.begin(), rdns_.end());
  return Dn(std::move(rdns));
}

// The relative name goes in front: "CN=a" joined onto "DC=x" gives "CN=a,DC=x".
Dn Dn::Concat(const Dn& relative) const {
  std::vector<Rdn> rdns = relative.rdns_;
  rdns.insert(rdns.end(), rdns_.begin(), rdns_.end());
  return Dn(std::move(rdns));
}

bool Dn::IsUnder(const Dn& ancestor, bool or_self) const {
  // The ancestor's components must match this name's last ones by Key, so "CN=a,DC=x" is under
  // "dc=X". A name counts as under itself only with or_self.
  if (ancestor.size() > size() || (!or_self && ancestor.size() == size())) return false;
  const std::size_t offset = size() - ancestor.size();
  for (std::size_t i = 0; i < ancestor.size(); ++i)
    if (rdns_[offset + i].Key() != ancestor.rdns_[i].Key()) return false;
  return true;
}

std::string Dn::ToString() const {
  std::string out;
  for (const Rdn& rdn : rdns_) {
    if (!out.empty()) out += ',';
    out += rdn.ToString();
  }
  return out;
}

std::string Dn::Key() const {
  std::string out;
  for (const Rdn& rdn : rdns_) {
    if (!out.empty()) out += ',';
    out += rdn.Key();
  }
  return out;
}

// Joins DC values in order and skips other types: "CN=Users,DC=corp,DC=example" gives
// "corp.example". A name with no DC components gives an empty string.
std::string Dn::DnsDomain() const {
  std::string out;
  for (const Rdn& rdn : rdns_) {
    if (!EqualsNoCase(rdn.type, "DC")) continue;
    if (!out.empty()) out += '.';
    out += rdn.value;
  }
  return out;
}

std::optional<Dn> Dn::FromDnsDomain(std::string_view dns) {
  Dn dn;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = dns.find('.', start);
    const std::string_view label =
        dns.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Empty labels reject "", ".example", "a..b" and "example.".
    if (label.empty()) return std::nullopt;
    dn.rdns_.push_back({"DC", std::string(label)});
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return dn;
}

}  // namespace plat::ads
