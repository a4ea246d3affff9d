/*
 * Translates schema attribute syntaxes to the client's value types and back, and to and from their
 * 2.5.5.x OIDs through the kOids table. The two type mappings are not inverses. Four syntaxes
 * share kCaseIgnoreString and kSid becomes kOctetString, so kOid maps to kCaseIgnoreString and
 * comes back as kUnicodeString.
 */
#include "platform/ads/core/syntax.h"

#include <array>
#include <utility>

namespace plat::ads {
namespace {

// One entry per Syntax enumerator, in enum order; both OID lookups scan the table linearly.
constexpr std::array<std::pair<Syntax, std::string_view>, 17> kOids = {{
    {Syntax::kDn, "2.5.5.1"},
    {Syntax::kOid, "2.5.5.2"},
    {Syntax::kCaseExactString, "2.5.5.3"},
    {Syntax::kCaseIgnoreString, "2.5.5.4"},
    {Syntax::kPrintableString, "2.5.5.5"},
    {Syntax::kNumericString, "2.5.5.6"},
    {Syntax::kDnWithBinary, "2.5.5.7"},
    {Syntax::kBoolean, "2.5.5.8"},
    {Syntax::kInteger, "2.5.5.9"},
    {Syntax::kOctetString, "2.5.5.10"},
    {Syntax::kTime, "2.5.5.11"},
    {Syntax::kUnicodeString, "2.5.5.12"},
    {Syntax::kPresentationAddress, "2.5.5.13"},
    {Syntax::kDnWithString, "2.5.5.14"},
    {Syntax::kSecurityDescriptor, "2.5.5.15"},
    {Syntax::kLargeInteger, "2.5.5.16"},
    {Syntax::kSid, "2.5.5.17"},
}};

}  // namespace

AdsType AdsTypeOf(Syntax syntax) {
  switch (syntax) {
    case Syntax::kDn: return AdsType::kDnString;
    case Syntax::kOid: return AdsType::kCaseIgnoreString;
    case Syntax::kCaseExactString: return AdsType::kCaseExactString;
    case Syntax::kCaseIgnoreString: return AdsType::kCaseIgnoreString;
    case Syntax::kPrintableString: return AdsType::kPrintableString;
    case Syntax::kNumericString: return AdsType::kNumericString;
    case Syntax::kDnWithBinary: return AdsType::kDnWithBinary;
    case Syntax::kBoolean: return AdsType::kBoolean;
    case Syntax::kInteger: return AdsType::kInteger;
    case Syntax::kOctetString: return AdsType::kOctetString;
    case Syntax::kTime: return AdsType::kUtcTime;
    case Syntax::kUnicodeString: return AdsType::kCaseIgnoreString;
    case Syntax::kPresentationAddress: return AdsType::kCaseIgnoreString;
    case Syntax::kDnWithString: return AdsType::kDnWithString;
    case Syntax::kSecurityDescriptor: return AdsType::kNtSecurityDescriptor;
    case Syntax::kLargeInteger: return AdsType::kLargeInteger;
    case Syntax::kSid: return AdsType::kOctetString;
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return AdsType::kInvalid;
}

Syntax SyntaxForAdsType(AdsType type) {
  switch (type) {
    case AdsType::kDnString: return Syntax::kDn;
    case AdsType::kCaseExactString: return Syntax::kCaseExactString;
    case AdsType::kPrintableString: return Syntax::kPrintableString;
    case AdsType::kNumericString: return Syntax::kNumericString;
    case AdsType::kBoolean: return Syntax::kBoolean;
    case AdsType::kInteger: return Syntax::kInteger;
    case AdsType::kOctetString: return Syntax::kOctetString;
    case AdsType::kUtcTime: return Syntax::kTime;
    case AdsType::kLargeInteger: return Syntax::kLargeInteger;
    case AdsType::kNtSecurityDescriptor: return Syntax::kSecurityDescriptor;
    case AdsType::kDnWithBinary: return Syntax::kDnWithBinary;
    case AdsType::kDnWithString: return Syntax::kDnWithString;
    // kInvalid, kCaseIgnoreString, kProvSpecific and any unlisted value all land here as
    // kUnicodeString.
    default: return Syntax::kUnicodeString;
  }
}

std::string_view SyntaxOid(Syntax syntax) {
  for (const auto& [s, oid] : kOids)
    if (s == syntax) return oid;
  // Returns an empty view when the value is not in the table.
  return {};
}

std::optional<Syntax> SyntaxFromOid(std::string_view oid) {
  for (const auto& [s, o] : kOids)
    if (o == oid) return s;
  return std::nullopt;
}

// Only these three count as binary. kSid is binary here even though AdsTypeOf reports it as
// kOctetString, which maps back to kOctetString rather than kSid.
bool IsBinarySyntax(Syntax syntax) {
  return syntax == Syntax::kOctetString || syntax == Syntax::kSecurityDescriptor ||
         syntax == Syntax::kSid;
}

// The complement of IsBinarySyntax, so the numeric, boolean and time syntaxes count as text too.
bool IsTextSyntax(Syntax syntax) { return !IsBinarySyntax(syntax); }

}  // namespace plat::ads
