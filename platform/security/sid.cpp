/*
 * Implements Sid's composition helpers, its binary and text conversions and its hash. WithRid and
 * WithoutRid push or pop the last sub-authority on a copy, and IsInDomain builds on WithoutRid.
 * FromBytes checks each length before reading it, and Parse splits the text on dashes and
 * range-checks each field through ParseUnsigned. The paths that fill sub_ keep the count at or
 * below 15 and the unused slots at zero, which the defaulted comparisons rely on.
 */
#include "platform/security/sid.h"

#include <cstdio>

#include "platform/security/number_text.h"
#include "platform/security/wire.h"

namespace plat::sec {
namespace {

void SetWhy(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

}  // namespace

std::optional<Sid> Sid::WithRid(std::uint32_t rid) const {
  // The guard keeps the write below inside the 15-slot array.
  if (count_ == kMaxSubAuthorities) return std::nullopt;
  Sid out = *this;
  out.sub_[out.count_++] = rid;
  return out;
}

std::optional<Sid> Sid::WithoutRid() const {
  if (count_ == 0) return std::nullopt;
  Sid out = *this;
  // Zeroing the freed slot keeps unused slots zero, so the result compares equal to a SID built
  // with one fewer sub-authority.
  out.sub_[--out.count_] = 0;
  return out;
}

bool Sid::IsInDomain(const Sid& domain) const {
  auto parent = WithoutRid();
  // For example, S-1-5-21-1-2-3-512 is in S-1-5-21-1-2-3, but a SID is never in itself, since
  // dropping its last sub-authority changes it.
  return parent && *parent == domain;
}

bool Sid::IsAccountDomain() const {
  // Needs exactly four sub-authorities, as in S-1-5-21-1-2-3; an account in that domain, with a
  // fifth, does not qualify.
  return authority_ == 5 && count_ == 4 && sub_[0] == 21;
}

void Sid::AppendTo(std::vector<std::uint8_t>& out) const {
  wire::PutU8(out, kRevision);
  wire::PutU8(out, count_);
  // The 48-bit authority goes out high byte first starting at shift 40, so 5 becomes 0 0 0 0 0 5.
  for (int shift = 40; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(authority_ >> shift));
  for (std::size_t i = 0; i < count_; ++i) wire::PutU32(out, sub_[i]);
}

std::vector<std::uint8_t> Sid::ToBytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(ByteSize());
  AppendTo(out);
  return out;
}

std::optional<Sid> Sid::FromBytes(std::span<const std::uint8_t> bytes, std::size_t* used,
                                  std::string* why) {
  wire::Reader r(bytes);
  std::uint8_t revision = 0, count = 0;
  // The six authority bytes are checked together with the header, so Take(6) below always has
  // them.
  if (!r.U8(&revision) || !r.U8(&count) || r.Remaining() < 6) {
    SetWhy(why, "SID truncated: its 8-byte header does not fit in " + std::to_string(bytes.size()) +
                    " bytes");
    return std::nullopt;
  }
  if (revision != kRevision) {
    SetWhy(why, "SID revision " + std::to_string(revision) + " is not 1");
    return std::nullopt;
  }
  // The count is checked before any sub-authority is read, because sub_ holds only 15.
  if (count > kMaxSubAuthorities) {
    SetWhy(why, "SID claims " + std::to_string(count) + " sub-authorities; at most 15 are allowed");
    return std::nullopt;
  }
  Sid sid;
  for (std::uint8_t b : r.Take(6)) sid.authority_ = (sid.authority_ << 8) | b;
  // For example, count 2 needs 8 more bytes after the 8-byte header, 16 in all.
  if (r.Remaining() < 4u * count) {
    SetWhy(why, "SID truncated: " + std::to_string(count) + " sub-authorities need " +
                    std::to_string(8 + 4 * count) + " bytes, " + std::to_string(bytes.size()) +
                    " available");
    return std::nullopt;
  }
  for (std::uint8_t i = 0; i < count; ++i) r.U32(&sid.sub_[i]);
  sid.count_ = count;
  // used gets the SID's own length, not the span's, since bytes may go on past it.
  if (used) *used = sid.ByteSize();
  return sid;
}

std::string Sid::ToString() const {
  std::string out = "S-1-";
  // Only authorities of 2^32 or more switch to hex: 0x123456789ABC prints as 0x123456789ABC, while
  // 5 prints as 5.
  if (authority_ >> 32) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%012llX", static_cast<unsigned long long>(authority_));
    out += buf;
  } else {
    out += std::to_string(authority_);
  }
  for (std::size_t i = 0; i < count_; ++i) {
    out += '-';
    out += std::to_string(sub_[i]);
  }
  return out;
}

std::optional<Sid> Sid::Parse(std::string_view text, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<Sid> {
    SetWhy(why, "\"" + std::string(text.substr(0, 80)) + "\" is not a SID: " + reason);
    return std::nullopt;
  };
  // Requires at least four characters so that something follows "S-" to split.
  if (text.size() < 4 || (text[0] != 'S' && text[0] != 's') || text[1] != '-')
    return fail("it must begin with \"S-\"");
  std::vector<std::string_view> parts;
  std::string_view rest = text.substr(2);
  while (true) {
    std::size_t dash = rest.find('-');
    // With npos the rest becomes the last part; a trailing or doubled dash yields an empty part,
    // which the number checks below refuse.
    parts.push_back(rest.substr(0, dash));
    if (dash == std::string_view::npos) break;
    rest.remove_prefix(dash + 1);
  }
  if (parts.size() < 2) return fail("it has no identifier authority");
  if (parts[0] != "1") return fail("revision must be 1");
  // Checked after the size test above, so the unsigned subtraction cannot wrap.
  if (parts.size() - 2 > kMaxSubAuthorities) return fail("more than 15 sub-authorities");

  Sid sid;
  std::string_view auth = parts[1];
  // "0x" alone is not taken as hex and fails as decimal text.
  bool hex = auth.size() > 2 && auth[0] == '0' && (auth[1] == 'x' || auth[1] == 'X');
  if (!ParseUnsigned(hex ? auth.substr(2) : auth, hex ? 16 : 10, kMaxAuthority, &sid.authority_))
    return fail("identifier authority \"" + std::string(auth) + "\" is not a number below 2^48");
  for (std::size_t i = 2; i < parts.size(); ++i) {
    std::uint64_t v = 0;
    if (!ParseUnsigned(parts[i], 10, 0xFFFFFFFFull, &v))
      return fail("sub-authority \"" + std::string(parts[i]) + "\" is not a number below 2^32");
    sid.sub_[sid.count_++] = static_cast<std::uint32_t>(v);
  }
  return sid;
}

}  // namespace plat::sec

std::size_t std::hash<plat::sec::Sid>::operator()(const plat::sec::Sid& sid) const noexcept {
  std::size_t h = std::hash<std::uint64_t>{}(sid.Authority());
  for (std::size_t i = 0; i < sid.SubAuthorityCount(); ++i)
    h = h * 1000003u ^ std::hash<std::uint32_t>{}(sid.SubAuthority(i));
  return h ^ sid.SubAuthorityCount();
}
