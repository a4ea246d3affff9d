/*
 * Builds, sizes, writes and reads access control entries in binary form. Each ACE type maps to one
 * of three layouts: basic (mask then SID), object (mask, flags telling which GUIDs follow, the
 * GUIDs, then SID), or opaque (body kept as raw bytes). AppendTo writes the header's size from
 * ByteSize before the body, so the two must agree; Read undoes AppendTo and reports the bytes
 * consumed, so a caller can step through an ACL.
 */
#include "platform/security/ace.h"

#include "platform/security/number_text.h"
#include "platform/security/wire.h"

namespace plat::sec {
namespace {

// Type, flags and size, taking one, one and two bytes.
constexpr std::size_t kHeaderSize = 4;

void AppendGuid(std::vector<std::uint8_t>& out, const Guid& g) {
  auto bytes = g.ToBytes();
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Shared by the four factories; the object ones then set their GUIDs.
Ace Make(std::uint8_t type, const Sid& sid, AccessMask mask, std::uint8_t flags) {
  Ace ace;
  ace.type = type;
  ace.flags = flags;
  ace.mask = mask;
  ace.sid = sid;
  return ace;
}

}  // namespace

// Unknown type numbers fall to kOpaque, so their bodies survive a read and a write unchanged.
AceLayout LayoutOfAceType(std::uint8_t type) {
  using namespace ace_type;
  switch (type) {
    case kAccessAllowed:
    case kAccessDenied:
    case kSystemAudit:
    case kSystemAlarm:
    case kAccessAllowedCallback:
    case kAccessDeniedCallback:
    case kSystemAuditCallback:
    case kSystemAlarmCallback:
    case kSystemMandatoryLabel:
    case kSystemResourceAttribute:
    case kSystemScopedPolicyId:
      return AceLayout::kBasic;
    case kAccessAllowedObject:
    case kAccessDeniedObject:
    case kSystemAuditObject:
    case kSystemAlarmObject:
    case kAccessAllowedCallbackObject:
    case kAccessDeniedCallbackObject:
    case kSystemAuditCallbackObject:
    case kSystemAlarmCallbackObject:
      return AceLayout::kObject;
    default:
      return AceLayout::kOpaque;
  }
}

bool IsAllowAceType(std::uint8_t type) {
  using namespace ace_type;
  return type == kAccessAllowed || type == kAccessAllowedObject || type == kAccessAllowedCallback ||
         type == kAccessAllowedCallbackObject;
}

bool IsDenyAceType(std::uint8_t type) {
  using namespace ace_type;
  return type == kAccessDenied || type == kAccessDeniedObject || type == kAccessDeniedCallback ||
         type == kAccessDeniedCallbackObject;
}

bool IsCallbackAceType(std::uint8_t type) {
  using namespace ace_type;
  return type == kAccessAllowedCallback || type == kAccessDeniedCallback ||
         type == kAccessAllowedCallbackObject || type == kAccessDeniedCallbackObject ||
         type == kSystemAuditCallback || type == kSystemAlarmCallback ||
         type == kSystemAuditCallbackObject || type == kSystemAlarmCallbackObject;
}

Ace Ace::Allowed(const Sid& sid, AccessMask mask, std::uint8_t flags) {
  return Make(ace_type::kAccessAllowed, sid, mask, flags);
}

Ace Ace::Denied(const Sid& sid, AccessMask mask, std::uint8_t flags) {
  return Make(ace_type::kAccessDenied, sid, mask, flags);
}

Ace Ace::AllowedObject(const Sid& sid, AccessMask mask, std::optional<Guid> object_type,
                       std::optional<Guid> inherited_object_type, std::uint8_t flags) {
  Ace ace = Make(ace_type::kAccessAllowedObject, sid, mask, flags);
  ace.object_type = object_type;
  ace.inherited_object_type = inherited_object_type;
  return ace;
}

Ace Ace::DeniedObject(const Sid& sid, AccessMask mask, std::optional<Guid> object_type,
                      std::optional<Guid> inherited_object_type, std::uint8_t flags) {
  Ace ace = Make(ace_type::kAccessDeniedObject, sid, mask, flags);
  ace.object_type = object_type;
  ace.inherited_object_type = inherited_object_type;
  return ace;
}

// Derived from which GUIDs are set, so it always matches what AppendTo writes.
std::uint32_t Ace::ObjectFlags() const {
  std::uint32_t f = 0;
  if (object_type) f |= ace_object_flag::kObjectTypePresent;
  if (inherited_object_type) f |= ace_object_flag::kInheritedObjectTypePresent;
  return f;
}

// Worked example: a basic ACE with a 16-byte SID and no trailer is 4 + 4 + 16 = 24 bytes; a 1-byte
// trailer makes 25, which rounds up to 28.
std::size_t Ace::ByteSize() const {
  std::size_t size = kHeaderSize;
  switch (Layout()) {
    case AceLayout::kOpaque:
      size += opaque.size();
      break;
    case AceLayout::kObject:
      // The 8 covers the mask and the object flags; each present GUID adds 16.
      size += 8 + (object_type ? 16 : 0) + (inherited_object_type ? 16 : 0) + sid.ByteSize() +
              trailer.size();
      break;
    case AceLayout::kBasic:
      size += 4 + sid.ByteSize() + trailer.size();
      break;
  }
  // Rounds up to a multiple of 4, matching Read's check.
  return (size + 3) & ~std::size_t{3};
}

void Ace::AppendTo(std::vector<std::uint8_t>& out) const {
  const std::size_t start = out.size();
  const std::size_t size = ByteSize();
  wire::PutU8(out, type);
  wire::PutU8(out, flags);
  // Written from ByteSize ahead of the body, so ByteSize must count exactly the fields appended
  // below.
  wire::PutU16(out, static_cast<std::uint16_t>(size));
  if (Layout() == AceLayout::kOpaque) {
    out.insert(out.end(), opaque.begin(), opaque.end());
  } else {
    wire::PutU32(out, mask);
    if (Layout() == AceLayout::kObject) {
      wire::PutU32(out, ObjectFlags());
      if (object_type) AppendGuid(out, *object_type);
      if (inherited_object_type) AppendGuid(out, *inherited_object_type);
    }
    sid.AppendTo(out);
    out.insert(out.end(), trailer.begin(), trailer.end());
  }
  // Zero-fills up to the rounded size, so the bytes written equal the header's size field.
  out.resize(start + size, 0);
}

std::optional<Ace> Ace::Read(std::span<const std::uint8_t> bytes, std::size_t* used,
                             std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<Ace> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  wire::Reader header(bytes);
  Ace ace;
  std::uint16_t size = 0;
  if (!header.U8(&ace.type) || !header.U8(&ace.flags) || !header.U16(&size))
    return fail("ACE header truncated: " + std::to_string(bytes.size()) + " bytes left of 4");
  // The size includes the header, so it must be at least 4 and, because ByteSize rounds, a
  // multiple of 4.
  if (size < kHeaderSize || size % 4 != 0)
    return fail("ACE size " + std::to_string(size) + " is not a multiple of 4 of at least 4");
  if (size > bytes.size())
    return fail("ACE size " + std::to_string(size) + " runs past the " + std::to_string(bytes.size()) +
                " bytes left in the ACL");
  // Body reads are bounded by the ACE's own size, not the rest of the ACL, so a short field fails
  // here instead of reading into the next ACE.
  wire::Reader body(bytes.subspan(kHeaderSize, size - kHeaderSize));

  if (ace.Layout() == AceLayout::kOpaque) {
    auto rest = body.Rest();
    ace.opaque.assign(rest.begin(), rest.end());
  } else {
    if (!body.U32(&ace.mask)) return fail("ACE of type " + HexText(ace.type) + " too small for its access mask");
    if (ace.Layout() == AceLayout::kObject) {
      std::uint32_t object_flags = 0;
      if (!body.U32(&object_flags)) return fail("object ACE too small for its object flags");
      // Only the two presence bits are known; any other bit rejects the ACE.
      if (object_flags & ~std::uint32_t{3})
        return fail("object ACE flags " + HexText(object_flags) + " hold unknown bits");
      if (object_flags & ace_object_flag::kObjectTypePresent) {
        // An empty result is treated as too few body bytes left.
        auto g = body.Take(16);
        if (g.empty()) return fail("object ACE too small for its object type GUID");
        ace.object_type = Guid::FromBytes(g.data());
      }
      if (object_flags & ace_object_flag::kInheritedObjectTypePresent) {
        auto g = body.Take(16);
        if (g.empty()) return fail("object ACE too small for its inherited object type GUID");
        ace.inherited_object_type = Guid::FromBytes(g.data());
      }
    }
    std::string sid_why;
    std::size_t sid_size = 0;
    auto rest = body.Rest();
    // sid_size is the SID's own length; everything after it, including AppendTo's zero padding,
    // becomes the trailer, so writing the ACE again gives the same size.
    auto sid = Sid::FromBytes(rest, &sid_size, &sid_why);
    if (!sid) return fail("ACE of type " + HexText(ace.type) + ": " + sid_why);
    ace.sid = *sid;
    ace.trailer.assign(rest.begin() + static_cast<std::ptrdiff_t>(sid_size), rest.end());
  }
  // used is the ACE's declared size, which lets a caller advance to the next ACE.
  if (used) *used = size;
  return ace;
}

}  // namespace plat::sec
