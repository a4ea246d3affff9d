/*
 * Normalises values and evaluates filters against stored objects with three-valued logic.
 * NormalizeValue gives each syntax one canonical string, and index keys and equality comparisons
 * both go through it, so a stored value and an assertion meet on the same form. FilterMatcher
 * looks up an attribute's syntax in the schema and turns the assertion into a key with
 * AssertionKey. EvaluateItem then compares that key with each stored value, and Evaluate combines
 * item results through and, or and not, carrying undefined along. Keys cut to kMatchKeyLimit only
 * narrow a lookup; Matches compares full normalised values.
 */
#include "platform/ads/store/matching.h"

#include "platform/ads/core/value.h"
#include "platform/security/sid.h"

namespace plat::ads::store {
namespace {

bool IsNumeric(Syntax syntax) {
  return syntax == Syntax::kInteger || syntax == Syntax::kLargeInteger;
}

// Text compared without regard to case: every text syntax but the case-exact ones.
bool FoldsCase(Syntax syntax) {
  return IsTextSyntax(syntax) && syntax != Syntax::kCaseExactString &&
         syntax != Syntax::kNumericString;
}

std::string FoldForSubstring(Syntax syntax, std::string_view text) {
  return FoldsCase(syntax) ? ToUpper(text) : std::string(text);
}

// For kInteger, anything from INT32_MIN up to UINT32_MAX is accepted and read back as a signed
// 32-bit value, so unsigned and signed spellings agree: 4294967295 becomes -1 and 2147483650
// becomes -2147483646. Large integers keep the full 64-bit value that ParseInt64 gives.
bool ParseNumber(Syntax syntax, std::string_view text, std::int64_t* out) {
  if (!ParseInt64(text, out)) return false;
  if (syntax == Syntax::kInteger) {
    if (*out < INT32_MIN || *out > static_cast<std::int64_t>(UINT32_MAX)) return false;
    *out = static_cast<std::int32_t>(static_cast<std::uint32_t>(*out));
  }
  return true;
}

// Expects folded inputs. initial must be a prefix and final a suffix, and the length check keeps
// the two from overlapping. Each any part must then appear in order and without overlap between
// them, because the search stops before final and restarts after the previous hit. Example: value
// ABCDE, initial AB, final E, any {C}: pos 2, end 4, and C is found at 2.
bool SubstringsMatch(const Filter& filter, std::string_view value) {
  if (value.size() < filter.initial.size() + filter.final.size()) return false;
  if (value.substr(0, filter.initial.size()) != filter.initial) return false;
  if (value.substr(value.size() - filter.final.size()) != filter.final) return false;
  std::size_t pos = filter.initial.size();
  const std::size_t end = value.size() - filter.final.size();
  for (const std::string& part : filter.any) {
    const std::size_t found = value.substr(0, end).find(part, pos);
    if (found == std::string_view::npos) return false;
    pos = found + part.size();
  }
  return true;
}

}  // namespace

// Booleans accept only true or false, in any case. Numbers go through ParseNumber, so for kInteger
// the value 4294967295 normalises to "-1". Syntaxes not listed, such as Unicode strings and OIDs,
// fold to upper case, which makes their equality ignore case.
std::optional<std::string> NormalizeValue(Syntax syntax, std::string_view value) {
  switch (syntax) {
    case Syntax::kDn: {
      const auto dn = Dn::Parse(value);
      if (!dn) return std::nullopt;
      return dn->Key();
    }
    case Syntax::kCaseExactString:
    case Syntax::kNumericString:
    case Syntax::kOctetString:
    case Syntax::kSid:
      return std::string(value);
    case Syntax::kBoolean: {
      std::string upper = ToUpper(value);
      if (upper != "TRUE" && upper != "FALSE") return std::nullopt;
      return upper;
    }
    case Syntax::kInteger:
    case Syntax::kLargeInteger: {
      std::int64_t n;
      if (!ParseNumber(syntax, value, &n)) return std::nullopt;
      return std::to_string(n);
    }
    case Syntax::kTime: {
      Time t;
      if (!ParseGeneralizedTime(value, &t)) return std::nullopt;
      return FormatGeneralizedTime(t);
    }
    case Syntax::kSecurityDescriptor:
      return std::nullopt;
    default:
      return ToUpper(value);
  }
}

std::optional<std::string> IndexKey(Syntax syntax, std::string_view value) {
  auto key = NormalizeValue(syntax, value);
  // A 300-byte value keeps its first 256 bytes, so values that differ only after that share a key.
  if (key && key->size() > kMatchKeyLimit) key->resize(kMatchKeyLimit);
  return key;
}

std::optional<Syntax> FilterMatcher::SyntaxOf(std::string_view attribute) const {
  const AttributeInfo* info = schema_.FindAttribute(attribute);
  if (!info) return std::nullopt;
  return info->syntax;
}

// Resolves the assertion side of a comparison; nullopt makes the item undefined rather than false.
std::optional<std::string> FilterMatcher::AssertionKey(const Filter& filter,
                                                       Syntax syntax) const {
  // objectCategory takes a class name as a short form of the class's category.
  if (EqualsNoCase(filter.attribute, "objectCategory") &&
      filter.value.find('=') == std::string::npos) {
    // An unknown class name, or a class with no category such as top, gives nullopt. Classes that
    // share a category resolve alike: user and contact both give the Person category DN.
    const ClassDef* def = schema_.FindClass(filter.value);
    if (!def || def->category.empty()) return std::nullopt;
    Dn category = domain_;
    category = category.Child({"CN", "Configuration"}).Child({"CN", "Schema"}).Child(
        {"CN", def->category});
    return category.Key();
  }
  // SIDs may be given in their S-form.
  if (syntax == Syntax::kSid && filter.value.size() > 2 &&
      (filter.value[0] == 'S' || filter.value[0] == 's') && filter.value[1] == '-') {
    // A malformed S-form is undefined rather than compared as raw text. A parsed one becomes the
    // binary form that objectSid values are stored in, since NormalizeValue keeps SID bytes as
    // they are.
    const auto sid = sec::Sid::Parse(filter.value);
    if (!sid) return std::nullopt;
    const auto bytes = sid->ToBytes();
    return std::string(bytes.begin(), bytes.end());
  }
  return NormalizeValue(syntax, filter.value);
}

// Approximate filters use the same key as equality. The key is cut exactly as IndexKey cuts stored
// values, so a lookup lands on the same entries.
std::optional<std::string> FilterMatcher::EqualityIndexKey(const Filter& filter) const {
  if (filter.kind != Filter::Kind::kEquality && filter.kind != Filter::Kind::kApprox)
    return std::nullopt;
  const auto syntax = SyntaxOf(filter.attribute);
  if (!syntax) return std::nullopt;
  auto key = AssertionKey(filter, *syntax);
  if (key && key->size() > kMatchKeyLimit) key->resize(kMatchKeyLimit);
  return key;
}

// An undefined result counts as no match, so a filter on an attribute the schema lacks selects
// nothing, and so does its negation.
bool FilterMatcher::Matches(const Filter& filter, const StoredObject& object) const {
  return Evaluate(filter, object) == Tri::kTrue;
}

FilterMatcher::Tri FilterMatcher::Evaluate(const Filter& filter,
                                           const StoredObject& object) const {
  switch (filter.kind) {
    case Filter::Kind::kAnd: {
      // An empty and is true. Any false child decides at once; otherwise any undefined child makes
      // the whole result undefined.
      Tri result = Tri::kTrue;
      for (const Filter& child : filter.children) {
        const Tri r = Evaluate(child, object);
        if (r == Tri::kFalse) return Tri::kFalse;
        if (r == Tri::kUndefined) result = Tri::kUndefined;
      }
      return result;
    }
    case Filter::Kind::kOr: {
      // An empty or is false. Any true child decides at once; otherwise any undefined child makes
      // the result undefined.
      Tri result = Tri::kFalse;
      for (const Filter& child : filter.children) {
        const Tri r = Evaluate(child, object);
        if (r == Tri::kTrue) return Tri::kTrue;
        if (r == Tri::kUndefined) result = Tri::kUndefined;
      }
      return result;
    }
    case Filter::Kind::kNot: {
      // Reads only the first child and needs one to be present. Negation leaves undefined as
      // undefined.
      const Tri r = Evaluate(filter.children.front(), object);
      return r == Tri::kTrue ? Tri::kFalse : r == Tri::kFalse ? Tri::kTrue : Tri::kUndefined;
    }
    default:
      return EvaluateItem(filter, object);
  }
}

FilterMatcher::Tri FilterMatcher::EvaluateItem(const Filter& filter,
                                               const StoredObject& object) const {
  const auto syntax = SyntaxOf(filter.attribute);
  const Attribute* attribute = filter.attribute.empty() ? nullptr : object.Find(filter.attribute);
  // Presence is decided before the schema lookup, so it works even for attributes the schema does
  // not know. An attribute with no values counts as absent.
  if (filter.kind == Filter::Kind::kPresent)
    return attribute && !attribute->values.empty() ? Tri::kTrue : Tri::kFalse;
  if (!syntax) return Tri::kUndefined;

  switch (filter.kind) {
    case Filter::Kind::kEquality:
    case Filter::Kind::kApprox: {
      // The assertion is checked before the attribute, so a malformed value is undefined even on
      // an object that lacks the attribute.
      const auto key = AssertionKey(filter, *syntax);
      if (!key) return Tri::kUndefined;
      if (!attribute) return Tri::kFalse;
      for (const std::string& value : attribute->values)
        if (NormalizeValue(*syntax, value) == key) return Tri::kTrue;
      return Tri::kFalse;
    }
    case Filter::Kind::kGreaterOrEqual:
    case Filter::Kind::kLessOrEqual: {
      const bool greater = filter.kind == Filter::Kind::kGreaterOrEqual;
      // Numbers are compared as numbers, not as text, so 9 <= 10 holds. kInteger values wrap as in
      // ParseNumber, so a stored 4294967295 compares as -1.
      if (IsNumeric(*syntax)) {
        std::int64_t bound;
        if (!ParseNumber(*syntax, filter.value, &bound)) return Tri::kUndefined;
        if (!attribute) return Tri::kFalse;
        for (const std::string& value : attribute->values) {
          std::int64_t n;
          if (ParseNumber(*syntax, value, &n) && (greater ? n >= bound : n <= bound))
            return Tri::kTrue;
        }
        return Tri::kFalse;
      }
      const auto key = AssertionKey(filter, *syntax);
      if (!key) return Tri::kUndefined;
      if (!attribute) return Tri::kFalse;
      for (const std::string& value : attribute->values) {
        const auto v = NormalizeValue(*syntax, value);
        // Other syntaxes compare their normalised strings byte by byte.
        if (v && (greater ? *v >= *key : *v <= *key)) return Tri::kTrue;
      }
      return Tri::kFalse;
    }
    case Filter::Kind::kSubstrings: {
      // Only text and octet-string syntaxes take substring filters; octet strings are not folded.
      if (!IsTextSyntax(*syntax) && *syntax != Syntax::kOctetString) return Tri::kUndefined;
      if (!attribute) return Tri::kFalse;
      // Assertion parts and each value are folded alike, so for text that ignores case, ab*
      // matches ABC.
      Filter folded = filter;
      folded.initial = FoldForSubstring(*syntax, filter.initial);
      folded.final = FoldForSubstring(*syntax, filter.final);
      for (std::string& part : folded.any) part = FoldForSubstring(*syntax, part);
      for (const std::string& value : attribute->values)
        if (SubstringsMatch(folded, FoldForSubstring(*syntax, value))) return Tri::kTrue;
      return Tri::kFalse;
    }
    case Filter::Kind::kExtensible: {
      // An extensible filter without a rule falls back to plain equality.
      if (filter.matching_rule.empty()) {
        Filter equality = filter;
        equality.kind = Filter::Kind::kEquality;
        return EvaluateItem(equality, object);
      }
      const bool bit_and = filter.matching_rule == kMatchBitAnd;
      if (!bit_and && filter.matching_rule != kMatchBitOr) return Tri::kUndefined;
      if (!IsNumeric(*syntax)) return Tri::kUndefined;
      std::int64_t mask;
      if (!ParseNumber(*syntax, filter.value, &mask)) return Tri::kUndefined;
      if (!attribute) return Tri::kFalse;
      // For kInteger, the value is masked to 32 bits, so a wrapped -1 regains exactly 0xFFFFFFFF
      // instead of sign-extending to 64 bits.
      const auto bits = [&](std::int64_t n) {
        return *syntax == Syntax::kInteger
                   ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(n))
                   : static_cast<std::uint64_t>(n);
      };
      for (const std::string& value : attribute->values) {
        std::int64_t n;
        if (!ParseNumber(*syntax, value, &n)) continue;
        const std::uint64_t both = bits(n) & bits(mask);
        // AND needs every mask bit set; OR needs any one. A value of 514 with mask 2 gives 2,
        // which is true under AND; with mask 16 it gives 0, false under both. A mask of 0 is true
        // under AND for every parseable value and never true under OR. Values that do not parse
        // are skipped.
        if (bit_and ? both == bits(mask) : both != 0) return Tri::kTrue;
      }
      return Tri::kFalse;
    }
    default:
      return Tri::kUndefined;
  }
}

}  // namespace plat::ads::store
