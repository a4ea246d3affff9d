#pragma once
// Attribute syntaxes of the directory's schema and the value types (ADSI numbering) the client
// reports for them.
#include <optional>
#include <string_view>

namespace plat::ads {

// The value types of the directory client, numbered as the platform numbers them.
enum class AdsType : int {
  kInvalid = 0,
  kDnString = 1,
  kCaseExactString = 2,
  kCaseIgnoreString = 3,
  kPrintableString = 4,
  kNumericString = 5,
  kBoolean = 6,
  kInteger = 7,
  kOctetString = 8,
  kUtcTime = 9,
  kLargeInteger = 10,
  kProvSpecific = 11,
  kNtSecurityDescriptor = 25,
  kDnWithBinary = 27,
  kDnWithString = 28,
};

// Attribute syntaxes (the schema's attributeSyntax OIDs 2.5.5.x).
enum class Syntax {
  kDn,                  // 2.5.5.1
  kOid,                 // 2.5.5.2
  kCaseExactString,     // 2.5.5.3
  kCaseIgnoreString,    // 2.5.5.4
  kPrintableString,     // 2.5.5.5
  kNumericString,       // 2.5.5.6
  kDnWithBinary,        // 2.5.5.7
  kBoolean,             // 2.5.5.8
  kInteger,             // 2.5.5.9
  kOctetString,         // 2.5.5.10
  kTime,                // 2.5.5.11
  kUnicodeString,       // 2.5.5.12
  kPresentationAddress, // 2.5.5.13
  kDnWithString,        // 2.5.5.14
  kSecurityDescriptor,  // 2.5.5.15
  kLargeInteger,        // 2.5.5.16
  kSid,                 // 2.5.5.17
};

AdsType AdsTypeOf(Syntax syntax);
// The syntax an attribute the schema does not know gets from the type of its first write.
Syntax SyntaxForAdsType(AdsType type);
std::string_view SyntaxOid(Syntax syntax);
std::optional<Syntax> SyntaxFromOid(std::string_view oid);

// True for the syntaxes whose values are text (UTF-8 on the wire).
bool IsTextSyntax(Syntax syntax);
bool IsBinarySyntax(Syntax syntax);

}  // namespace plat::ads
