/*
 * Reads and writes binary ACLs and keeps their ACEs in a three-group canonical order. AppendTo
 * gets the total from ByteSize before writing anything, because the 8-byte header carries that
 * total. Read checks the header, then reads one ACE at a time, moving past the bytes each one
 * used. Lookups by SID skip opaque ACEs, whose body is kept only as raw bytes. AddCanonical,
 * IsCanonical and SortCanonical all rank ACEs with CanonicalGroup.
 */
#include "platform/security/acl.h"

#include <algorithm>

#include "platform/security/wire.h"

namespace plat::sec {
namespace {

constexpr std::size_t kHeaderSize = 8;

// 0 explicit deny, 1 other explicit, 2 inherited.
int CanonicalGroup(const Ace& ace) {
  // Tested first, so an inherited deny ranks 2 and sorts after every explicit allow.
  if (ace.IsInherited()) return 2;
  return IsDenyAceType(ace.type) ? 0 : 1;
}

HRESULT Fail(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return HresultFromWin32(ERROR_INVALID_ACL);
}

}  // namespace

std::uint8_t Acl::EffectiveRevision() const {
  bool object = std::any_of(aces.begin(), aces.end(), [](const Ace& a) { return a.IsObjectAce(); });
  // Example: a stored revision 2 with one object ACE is written as 4; a stored 4 stays 4.
  return object ? std::max(revision, kAclRevisionDs) : revision;
}

std::size_t Acl::ByteSize() const {
  std::size_t size = kHeaderSize;
  for (const Ace& ace : aces) size += ace.ByteSize();
  return size;
}

HRESULT Acl::AppendTo(std::vector<std::uint8_t>& out, std::string* why) const {
  const std::size_t size = ByteSize();
  // Size and count are 16-bit header fields. All limits are checked before the first byte is
  // appended, so out is unchanged on failure.
  if (size > 0xFFFF || aces.size() > 0xFFFF)
    return Fail(why, "ACL of " + std::to_string(size) + " bytes exceeds the 65535-byte limit");
  for (const Ace& ace : aces)
    if (ace.ByteSize() > 0xFFFF) return Fail(why, "ACE exceeds the 65535-byte limit");
  wire::PutU8(out, EffectiveRevision());
  wire::PutU8(out, 0);
  wire::PutU16(out, static_cast<std::uint16_t>(size));
  wire::PutU16(out, static_cast<std::uint16_t>(aces.size()));
  wire::PutU16(out, 0);
  for (const Ace& ace : aces) ace.AppendTo(out);
  return S_OK;
}

HRESULT Acl::Read(std::span<const std::uint8_t> bytes, Acl* out, std::string* why) {
  wire::Reader r(bytes);
  std::uint8_t revision = 0, sbz1 = 0;
  std::uint16_t size = 0, count = 0, sbz2 = 0;
  if (!r.U8(&revision) || !r.U8(&sbz1) || !r.U16(&size) || !r.U16(&count) || !r.U16(&sbz2))
    return Fail(why, "ACL header truncated: " + std::to_string(bytes.size()) + " bytes of 8");
  if (revision < kAclRevision || revision > kAclRevisionDs)
    return Fail(why, "ACL revision " + std::to_string(revision) + " is not 2, 3 or 4");
  // A size smaller than bytes is allowed; bytes past it are ignored.
  if (size < kHeaderSize || size > bytes.size())
    return Fail(why, "ACL size " + std::to_string(size) + " does not fit the " +
                         std::to_string(bytes.size()) + " bytes available");
  // Each ACE takes at least 4 bytes: a count beyond that is a lie, refused before allocating.
  if (count > (size - kHeaderSize) / 4)
    return Fail(why, "ACL claims " + std::to_string(count) + " ACEs in " + std::to_string(size) + " bytes");

  Acl acl;
  acl.revision = revision;
  acl.aces.reserve(count);
  // Limiting body to the declared size stops an ACE from reading past the ACL.
  std::span<const std::uint8_t> body = bytes.subspan(kHeaderSize, size - kHeaderSize);
  for (std::uint16_t i = 0; i < count; ++i) {
    std::size_t used = 0;
    std::string ace_why;
    auto ace = Ace::Read(body, &used, &ace_why);
    if (!ace) return Fail(why, "ACE " + std::to_string(i) + " of " + std::to_string(count) + ": " + ace_why);
    // Object ACEs need revision 4, so revisions 2 and 3 refuse them.
    if (ace->IsObjectAce() && revision < kAclRevisionDs)
      return Fail(why, "ACE " + std::to_string(i) + " is an object ACE in a revision " +
                           std::to_string(revision) + " ACL");
    acl.aces.push_back(std::move(*ace));
    body = body.subspan(used);
  }
  *out = std::move(acl);
  return S_OK;
}

std::size_t Acl::RemoveAcesOf(const Sid& sid) {
  return std::erase_if(aces, [&](const Ace& a) { return a.Layout() != AceLayout::kOpaque && a.sid == sid; });
}

std::size_t Acl::FindFirstAceOf(const Sid& sid) const {
  for (std::size_t i = 0; i < aces.size(); ++i)
    if (aces[i].Layout() != AceLayout::kOpaque && aces[i].sid == sid) return i;
  // Not-found sentinel, the same value as npos.
  return static_cast<std::size_t>(-1);
}

void Acl::AddCanonical(Ace ace) {
  const int group = CanonicalGroup(ace);
  // Inserting before the first ACE of a higher group puts the new ACE after all of its own group.
  // Example: an explicit allow added to (D)(A)(A;ID) lands at index 2.
  auto pos = std::find_if(aces.begin(), aces.end(), [&](const Ace& a) { return CanonicalGroup(a) > group; });
  aces.insert(pos, std::move(ace));
}

bool Acl::IsCanonical() const {
  return std::is_sorted(aces.begin(), aces.end(),
                        [](const Ace& a, const Ace& b) { return CanonicalGroup(a) < CanonicalGroup(b); });
}

// The stable sort keeps the relative order within each group, inherited ACEs included.
void Acl::SortCanonical() {
  std::stable_sort(aces.begin(), aces.end(),
                   [](const Ace& a, const Ace& b) { return CanonicalGroup(a) < CanonicalGroup(b); });
}

}  // namespace plat::sec
