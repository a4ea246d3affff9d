#pragma once
// SDDL, the text form of security descriptors:
//   O:<sid> G:<sid> D:<flags>(<ace>)(<ace>)... S:<flags>(<ace>)...
// with ACEs "type;flags;rights;object guid;inherited object guid;sid", SIDs in S-form or as
// two-letter aliases (BA, SY, DA, ...), rights as letters (RP, WP, GA, FA, ...) or a number.
// Domain-relative aliases (DA, DU, EA, ...) need the domain they are relative to.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/status.h"
#include "platform/security/access_rights.h"
#include "platform/security/account.h"
#include "platform/security/security_descriptor.h"

namespace plat::sec {

// Text to descriptor. Errors: ERROR_INVALID_SID for a bad or unresolvable SID (a
// domain-relative alias without a domain), ERROR_INVALID_ACL for a bad ACE, ERROR_NOT_SUPPORTED
// for conditional and attribute ACEs, ERROR_INVALID_SECURITY_DESCR for anything else;
// why says where.
HRESULT ParseSddl(std::string_view text, SecurityDescriptor* out, const DomainIdentity* domain = nullptr,
                  std::string* why = nullptr);

// Descriptor to text, using aliases where a SID has one. Fails with ERROR_NOT_SUPPORTED for
// ACEs SDDL cannot express here (opaque, callback, attribute ACEs; unknown flag bits).
HRESULT FormatSddl(const SecurityDescriptor& sd, std::string* out, const DomainIdentity* domain = nullptr,
                   std::string* why = nullptr);

// A SID in S-form or as an alias.
std::optional<Sid> ParseSddlSid(std::string_view text, const DomainIdentity* domain = nullptr,
                                std::string* why = nullptr);
// The alias of a SID when it has one, else its S-form.
std::string FormatSddlSid(const Sid& sid, const DomainIdentity* domain = nullptr);

// Rights letters ("RPWPCR", "FA") or a number ("0x1200a9", decimal); empty text is 0.
std::optional<AccessMask> ParseSddlRights(std::string_view text, std::string* why = nullptr);
// Letters when every bit has one (an exact FA, FR, FW or FX first; the registry composites
// KA, KR, KW, KX are read but written bit by bit), else "0x" and lower-case hex. Mandatory
// label ACEs use NR, NW, NX.
std::string FormatSddlRights(AccessMask mask, bool label = false);

}  // namespace plat::sec
