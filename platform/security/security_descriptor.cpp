/*
 * Converts a SecurityDescriptor to and from its self-relative binary form. FromBinary reads the
 * 20-byte header, checks the revision, the self-relative flag and every part offset, and then
 * passes the bytes from each offset to Sid::FromBytes or Acl::Read through ReadSid and ReadAcl. It
 * assigns the result only when every part has parsed. ToBinary appends the SACL, DACL, owner and
 * group after a zeroed header, patching each offset with the buffer size just before that part.
 * Both directions keep the present and self-relative bits out of the stored control field:
 * FromBinary strips them and Control() derives them again when writing.
 */
#include "platform/security/security_descriptor.h"

#include "platform/security/wire.h"

namespace plat::sec {
namespace {

constexpr std::size_t kHeaderSize = 20;
constexpr std::uint8_t kRevision = 1;

// Stores the reason only when the caller asked for one; the error defaults to
// ERROR_INVALID_SECURITY_DESCR and is returned as an HRESULT.
HRESULT Fail(std::string* why, std::string reason, std::uint32_t error = ERROR_INVALID_SECURITY_DESCR) {
  if (why) *why = std::move(reason);
  return HresultFromWin32(error);
}

// Checks an offset of the header: 0 (absent) or inside the buffer past the header.
bool OffsetValid(std::uint32_t offset, std::size_t size) {
  // Only keeps an offset from pointing into the header or past the end. With 76 bytes, offsets 4
  // and 76 fail and 72 passes; whether the part fits at that offset is left to the SID or ACL
  // reader.
  return offset == 0 || (offset >= kHeaderSize && offset < size);
}

HRESULT ReadSid(std::span<const std::uint8_t> bytes, std::uint32_t offset, const char* what,
                std::optional<Sid>* out, std::string* why) {
  // Offset 0 means the part is absent, so out keeps its nullopt.
  if (offset == 0) return S_OK;
  std::string sid_why;
  // The reader gets everything from the offset to the end of the buffer and takes only the SID's
  // own length from it.
  auto sid = Sid::FromBytes(bytes.subspan(offset), nullptr, &sid_why);
  if (!sid) return Fail(why, std::string(what) + " at offset " + std::to_string(offset) + ": " + sid_why, ERROR_INVALID_SID);
  *out = *sid;
  return S_OK;
}

HRESULT ReadAcl(std::span<const std::uint8_t> bytes, std::uint32_t offset, bool present,
                const char* what, std::optional<Acl>* out, bool* null_acl, std::string* why) {
  *null_acl = present && offset == 0;
  // null_acl is set before this return, so a present flag with offset 0 reads as a NULL ACL rather
  // than an absent one; ToBinary writes a NULL ACL exactly that way.
  if (offset == 0) return S_OK;
  if (!present)
    return Fail(why, std::string(what) + " offset " + std::to_string(offset) +
                         " is set but the control flags say it is not present");
  Acl acl;
  std::string acl_why;
  // Acl::Read's own HRESULT is passed through, so ACL faults surface with their own error code
  // rather than the descriptor's.
  HRESULT hr = Acl::Read(bytes.subspan(offset), &acl, &acl_why);
  if (FAILED(hr)) {
    if (why) *why = std::string(what) + " at offset " + std::to_string(offset) + ": " + acl_why;
    return hr;
  }
  *out = std::move(acl);
  return S_OK;
}

}  // namespace

std::uint16_t SecurityDescriptor::Control() const {
  // Stored derived bits are dropped and rebuilt from the fields. For example, control
  // kDaclProtected with a DACL set gives 0x1000 | 0x0004 | 0x8000 = 0x9004.
  std::uint16_t c = static_cast<std::uint16_t>(control & ~sd_control::kDerived);
  if (DaclPresent()) c |= sd_control::kDaclPresent;
  if (SaclPresent()) c |= sd_control::kSaclPresent;
  return static_cast<std::uint16_t>(c | sd_control::kSelfRelative);
}

SecurityDescriptor SecurityDescriptor::Select(std::uint32_t info) const {
  using namespace sd_control;
  SecurityDescriptor out;
  // The resource-manager and server-security flags belong to no single part and are kept for any
  // selection; each selected part below adds its own flags.
  std::uint16_t keep = kRmControlValid | kServerSecurity;
  if (info & security_info::kOwner) {
    out.owner = owner;
    keep |= kOwnerDefaulted;
  }
  if (info & security_info::kGroup) {
    out.group = group;
    keep |= kGroupDefaulted;
  }
  if (info & security_info::kDacl) {
    out.dacl = dacl;
    out.null_dacl = null_dacl;
    keep |= kDaclDefaulted | kDaclTrusted | kDaclAutoInheritReq | kDaclAutoInherited | kDaclProtected;
  }
  if (info & security_info::kSacl) {
    out.sacl = sacl;
    out.null_sacl = null_sacl;
    keep |= kSaclDefaulted | kSaclAutoInheritReq | kSaclAutoInherited | kSaclProtected;
  }
  out.control = control & keep;
  // rm_control is copied whatever is selected; it only counts while kRmControlValid survives in
  // control.
  out.rm_control = rm_control;
  return out;
}

HRESULT SecurityDescriptor::ToBinary(std::vector<std::uint8_t>* out, std::string* why) const {
  std::vector<std::uint8_t> bytes(kHeaderSize, 0);
  bytes[0] = kRevision;
  bytes[1] = (control & sd_control::kRmControlValid) ? rm_control : 0;
  wire::SetU16(bytes, 2, Control());
  auto place_acl = [&](const std::optional<Acl>& acl, std::size_t field) -> HRESULT {
    if (!acl) return S_OK;
    // The offset is the buffer size before the append, which is where this part starts; absent
    // parts keep the header's zero.
    wire::SetU32(bytes, field, static_cast<std::uint32_t>(bytes.size()));
    return acl->AppendTo(bytes, why);
  };
  auto place_sid = [&](const std::optional<Sid>& sid, std::size_t field) {
    if (!sid) return;
    wire::SetU32(bytes, field, static_cast<std::uint32_t>(bytes.size()));
    sid->AppendTo(bytes);
  };
  // Header fields: owner at 4, group at 8, SACL at 12, DACL at 16.
  if (HRESULT hr = place_acl(sacl, 12); FAILED(hr)) return hr;
  // An ACL failure returns before *out is assigned, so the caller's buffer keeps its old contents.
  if (HRESULT hr = place_acl(dacl, 16); FAILED(hr)) return hr;
  place_sid(owner, 4);
  place_sid(group, 8);
  *out = std::move(bytes);
  return S_OK;
}

HRESULT SecurityDescriptor::FromBinary(std::span<const std::uint8_t> bytes, SecurityDescriptor* out,
                                       std::string* why) {
  wire::Reader r(bytes);
  std::uint8_t revision = 0, rm = 0;
  std::uint16_t control = 0;
  std::uint32_t owner = 0, group = 0, sacl = 0, dacl = 0;
  // Any header field that cannot be read means the input is shorter than 20 bytes.
  if (!r.U8(&revision) || !r.U8(&rm) || !r.U16(&control) || !r.U32(&owner) || !r.U32(&group) ||
      !r.U32(&sacl) || !r.U32(&dacl))
    return Fail(why, "security descriptor truncated: " + std::to_string(bytes.size()) +
                         " bytes, the header alone takes 20");
  if (revision != kRevision)
    return Fail(why, "security descriptor revision " + std::to_string(revision) + " is not 1");
  if (!(control & sd_control::kSelfRelative))
    return Fail(why, "security descriptor is not in self-relative form");
  const struct {
    const char* name;
    std::uint32_t offset;
  } offsets[] = {{"owner", owner}, {"group", group}, {"SACL", sacl}, {"DACL", dacl}};
  // All four offsets are checked before any part is read, so the first bad one in owner, group,
  // SACL, DACL order is the one reported.
  for (const auto& o : offsets)
    if (!OffsetValid(o.offset, bytes.size()))
      return Fail(why, std::string(o.name) + " offset " + std::to_string(o.offset) +
                           " lies outside the descriptor's " + std::to_string(bytes.size()) +
                           " bytes past its header");

  // The descriptor is built in a local and moved out only after every part has parsed, so a
  // failure leaves *out unchanged.
  SecurityDescriptor sd;
  // The present and self-relative bits are dropped here and derived again by Control(), so a
  // descriptor read from bytes compares equal to one built by hand.
  sd.control = control & ~sd_control::kDerived;
  sd.rm_control = (control & sd_control::kRmControlValid) ? rm : 0;
  if (HRESULT hr = ReadSid(bytes, owner, "owner", &sd.owner, why); FAILED(hr)) return hr;
  if (HRESULT hr = ReadSid(bytes, group, "group", &sd.group, why); FAILED(hr)) return hr;
  // The present flags come from the raw control word, because sd.control has them stripped.
  if (HRESULT hr = ReadAcl(bytes, sacl, control & sd_control::kSaclPresent, "SACL", &sd.sacl,
                           &sd.null_sacl, why);
      FAILED(hr))
    return hr;
  if (HRESULT hr = ReadAcl(bytes, dacl, control & sd_control::kDaclPresent, "DACL", &sd.dacl,
                           &sd.null_dacl, why);
      FAILED(hr))
    return hr;
  *out = std::move(sd);
  return S_OK;
}

}  // namespace plat::sec
