#pragma once
// Security identifiers: revision 1, a 48-bit identifier authority and up to 15 32-bit
// sub-authorities. Binary form: revision, sub-authority count, the authority big-endian in six
// bytes, then each sub-authority little-endian. Text form: "S-1-<authority>-<sub>-<sub>...".
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat::sec {

class Sid {
 public:
  static constexpr std::size_t kMaxSubAuthorities = 15;
  static constexpr std::uint64_t kMaxAuthority = 0xFFFFFFFFFFFFull;
  static constexpr std::uint8_t kRevision = 1;

  // S-1-0: no sub-authorities.
  constexpr Sid() = default;
  // For constants and composition: sub-authorities beyond 15 and authority bits above 48 are
  // dropped, so build untrusted SIDs with Parse or FromBytes instead.
  constexpr Sid(std::uint64_t authority, std::initializer_list<std::uint32_t> subs)
      : authority_(authority & kMaxAuthority) {
    for (std::uint32_t s : subs) {
      if (count_ == kMaxSubAuthorities) break;
      sub_[count_++] = s;
    }
  }

  constexpr std::uint64_t Authority() const { return authority_; }
  constexpr std::size_t SubAuthorityCount() const { return count_; }
  constexpr std::uint32_t SubAuthority(std::size_t i) const { return i < count_ ? sub_[i] : 0; }

  // The last sub-authority (the relative identifier of an account), 0 when there is none.
  constexpr std::uint32_t Rid() const { return count_ ? sub_[count_ - 1] : 0; }
  // This SID with one more sub-authority; nullopt when it already has 15.
  std::optional<Sid> WithRid(std::uint32_t rid) const;
  // This SID without its last sub-authority; nullopt when it has none.
  std::optional<Sid> WithoutRid() const;
  // True when this SID is domain + one relative identifier.
  bool IsInDomain(const Sid& domain) const;
  // An account domain: S-1-5-21-a-b-c.
  bool IsAccountDomain() const;

  // Binary form.
  std::size_t ByteSize() const { return 8 + 4 * static_cast<std::size_t>(count_); }
  void AppendTo(std::vector<std::uint8_t>& out) const;
  std::vector<std::uint8_t> ToBytes() const;
  // Reads one SID from the start of bytes (which may go on past it); used receives its size.
  static std::optional<Sid> FromBytes(std::span<const std::uint8_t> bytes, std::size_t* used = nullptr,
                                      std::string* why = nullptr);

  // "S-1-5-32-544"; an authority of 2^32 or more is written "0x" and twelve hex digits.
  std::string ToString() const;
  // The S-form only ("S" in either case); decimal or "0x" hex authority, decimal
  // sub-authorities, each within its range.
  static std::optional<Sid> Parse(std::string_view text, std::string* why = nullptr);

  friend constexpr bool operator==(const Sid&, const Sid&) = default;
  friend constexpr auto operator<=>(const Sid&, const Sid&) = default;

 private:
  // Unused sub-authority slots stay zero so that the defaulted comparisons hold.
  std::uint64_t authority_ = 0;
  std::uint8_t count_ = 0;
  std::array<std::uint32_t, kMaxSubAuthorities> sub_{};
};

}  // namespace plat::sec

template <>
struct std::hash<plat::sec::Sid> {
  std::size_t operator()(const plat::sec::Sid& sid) const noexcept;
};
