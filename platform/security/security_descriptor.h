#pragma once
// Security descriptors and their binary self-relative form: revision 1, the resource-manager
// control byte, the 16-bit control flags, then the offsets of owner, group, SACL and DACL
// (0 = absent), each from the start of the descriptor, followed by those parts.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/status.h"
#include "platform/security/acl.h"
#include "platform/security/sid.h"

namespace plat::sec {

namespace sd_control {
inline constexpr std::uint16_t kOwnerDefaulted = 0x0001;
inline constexpr std::uint16_t kGroupDefaulted = 0x0002;
inline constexpr std::uint16_t kDaclPresent = 0x0004;
inline constexpr std::uint16_t kDaclDefaulted = 0x0008;
inline constexpr std::uint16_t kSaclPresent = 0x0010;
inline constexpr std::uint16_t kSaclDefaulted = 0x0020;
inline constexpr std::uint16_t kDaclTrusted = 0x0040;
inline constexpr std::uint16_t kServerSecurity = 0x0080;
inline constexpr std::uint16_t kDaclAutoInheritReq = 0x0100;
inline constexpr std::uint16_t kSaclAutoInheritReq = 0x0200;
inline constexpr std::uint16_t kDaclAutoInherited = 0x0400;
inline constexpr std::uint16_t kSaclAutoInherited = 0x0800;
inline constexpr std::uint16_t kDaclProtected = 0x1000;
inline constexpr std::uint16_t kSaclProtected = 0x2000;
inline constexpr std::uint16_t kRmControlValid = 0x4000;
inline constexpr std::uint16_t kSelfRelative = 0x8000;
// Bits that follow from the descriptor's fields rather than being stored in `control`.
inline constexpr std::uint16_t kDerived = kDaclPresent | kSaclPresent | kSelfRelative;
}  // namespace sd_control

// Which parts of a descriptor a caller reads or writes.
namespace security_info {
inline constexpr std::uint32_t kOwner = 0x1;
inline constexpr std::uint32_t kGroup = 0x2;
inline constexpr std::uint32_t kDacl = 0x4;
inline constexpr std::uint32_t kSacl = 0x8;
}  // namespace security_info

struct SecurityDescriptor {
  // Control flags other than the derived ones (present bits, self-relative).
  std::uint16_t control = 0;
  // The resource-manager byte, meaningful when kRmControlValid is set.
  std::uint8_t rm_control = 0;
  std::optional<Sid> owner;
  std::optional<Sid> group;
  // No DACL at all and a NULL DACL both let everyone do everything; an empty DACL lets
  // no one in. null_dacl marks "DACL present but NULL" and only counts while dacl is empty.
  std::optional<Acl> dacl;
  bool null_dacl = false;
  std::optional<Acl> sacl;
  bool null_sacl = false;

  bool operator==(const SecurityDescriptor&) const = default;

  bool DaclPresent() const { return dacl || null_dacl; }
  bool SaclPresent() const { return sacl || null_sacl; }
  bool DaclProtected() const { return control & sd_control::kDaclProtected; }
  // The control word as written: stored flags plus the present and self-relative bits.
  std::uint16_t Control() const;

  // A copy with only the parts named by security_info bits (the control flags of the parts
  // left out are cleared).
  SecurityDescriptor Select(std::uint32_t info) const;

  // Binary self-relative form. Layout: header, SACL, DACL, owner, group.
  HRESULT ToBinary(std::vector<std::uint8_t>* out, std::string* why = nullptr) const;
  // Refuses (ERROR_INVALID_SECURITY_DESCR, or the SID / ACL error of the part at fault) any
  // input that is truncated, not self-relative, of another revision, whose offsets point into
  // the header or outside the buffer, or whose parts do not fit where they are said to be.
  static HRESULT FromBinary(std::span<const std::uint8_t> bytes, SecurityDescriptor* out,
                            std::string* why = nullptr);
};

}  // namespace plat::sec
