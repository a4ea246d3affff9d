#pragma once
// Access control entries. Binary form: a 4-byte header (type, flags, size), then by type:
//   basic (allowed, denied, audit, alarm, their callback forms, label, policy, attribute):
//     mask, SID, trailing data;
//   object (the _OBJECT forms): mask, object flags, object type GUID if flagged, inherited
//     object type GUID if flagged, SID, trailing data;
//   any other type: kept as opaque bytes, written back exactly as read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/guid.h"
#include "platform/security/access_rights.h"
#include "platform/security/sid.h"

namespace plat::sec {

namespace ace_type {
inline constexpr std::uint8_t kAccessAllowed = 0x00;
inline constexpr std::uint8_t kAccessDenied = 0x01;
inline constexpr std::uint8_t kSystemAudit = 0x02;
inline constexpr std::uint8_t kSystemAlarm = 0x03;
inline constexpr std::uint8_t kAccessAllowedCompound = 0x04;
inline constexpr std::uint8_t kAccessAllowedObject = 0x05;
inline constexpr std::uint8_t kAccessDeniedObject = 0x06;
inline constexpr std::uint8_t kSystemAuditObject = 0x07;
inline constexpr std::uint8_t kSystemAlarmObject = 0x08;
inline constexpr std::uint8_t kAccessAllowedCallback = 0x09;
inline constexpr std::uint8_t kAccessDeniedCallback = 0x0A;
inline constexpr std::uint8_t kAccessAllowedCallbackObject = 0x0B;
inline constexpr std::uint8_t kAccessDeniedCallbackObject = 0x0C;
inline constexpr std::uint8_t kSystemAuditCallback = 0x0D;
inline constexpr std::uint8_t kSystemAlarmCallback = 0x0E;
inline constexpr std::uint8_t kSystemAuditCallbackObject = 0x0F;
inline constexpr std::uint8_t kSystemAlarmCallbackObject = 0x10;
inline constexpr std::uint8_t kSystemMandatoryLabel = 0x11;
inline constexpr std::uint8_t kSystemResourceAttribute = 0x12;
inline constexpr std::uint8_t kSystemScopedPolicyId = 0x13;
}  // namespace ace_type

namespace ace_flag {
inline constexpr std::uint8_t kObjectInherit = 0x01;
inline constexpr std::uint8_t kContainerInherit = 0x02;
inline constexpr std::uint8_t kNoPropagateInherit = 0x04;
inline constexpr std::uint8_t kInheritOnly = 0x08;
inline constexpr std::uint8_t kInherited = 0x10;
inline constexpr std::uint8_t kSuccessfulAccess = 0x40;
inline constexpr std::uint8_t kFailedAccess = 0x80;
inline constexpr std::uint8_t kInheritance = 0x0F;  // OI | CI | NP | IO
}  // namespace ace_flag

// Object ACE flags telling which GUIDs follow.
namespace ace_object_flag {
inline constexpr std::uint32_t kObjectTypePresent = 0x1;
inline constexpr std::uint32_t kInheritedObjectTypePresent = 0x2;
}  // namespace ace_object_flag

enum class AceLayout { kBasic, kObject, kOpaque };
AceLayout LayoutOfAceType(std::uint8_t type);
bool IsAllowAceType(std::uint8_t type);  // allowed, allowed object, their callback forms
bool IsDenyAceType(std::uint8_t type);   // denied, denied object, their callback forms
bool IsCallbackAceType(std::uint8_t type);

struct Ace {
  std::uint8_t type = ace_type::kAccessAllowed;
  std::uint8_t flags = 0;
  AccessMask mask = 0;
  Sid sid;
  // Object ACEs only: the property, property set, extended right or child class the ACE is
  // about, and the class of object that inherits it.
  std::optional<Guid> object_type;
  std::optional<Guid> inherited_object_type;
  // Bytes after the SID (callback condition, attribute data, alignment padding).
  std::vector<std::uint8_t> trailer;
  // The whole body of an ACE of a layout this layer does not model (type, flags kept above).
  std::vector<std::uint8_t> opaque;

  bool operator==(const Ace&) const = default;

  static Ace Allowed(const Sid& sid, AccessMask mask, std::uint8_t flags = 0);
  static Ace Denied(const Sid& sid, AccessMask mask, std::uint8_t flags = 0);
  static Ace AllowedObject(const Sid& sid, AccessMask mask, std::optional<Guid> object_type,
                           std::optional<Guid> inherited_object_type = std::nullopt,
                           std::uint8_t flags = 0);
  static Ace DeniedObject(const Sid& sid, AccessMask mask, std::optional<Guid> object_type,
                          std::optional<Guid> inherited_object_type = std::nullopt,
                          std::uint8_t flags = 0);

  AceLayout Layout() const { return LayoutOfAceType(type); }
  bool IsObjectAce() const { return Layout() == AceLayout::kObject; }
  bool IsInherited() const { return flags & ace_flag::kInherited; }
  bool IsInheritOnly() const { return flags & ace_flag::kInheritOnly; }
  // The object ACE flags word: which of the two GUIDs are present.
  std::uint32_t ObjectFlags() const;

  // Size of the binary form, padded to a multiple of 4.
  std::size_t ByteSize() const;
  void AppendTo(std::vector<std::uint8_t>& out) const;
  // Reads one ACE from the start of bytes. Refuses sizes that are not a multiple of 4, that
  // run past bytes, or that are too small for the SID and GUIDs they claim.
  static std::optional<Ace> Read(std::span<const std::uint8_t> bytes, std::size_t* used,
                                 std::string* why);
};

}  // namespace plat::sec
