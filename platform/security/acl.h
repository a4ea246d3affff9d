#pragma once
// Access control lists. Binary form: revision, a zero byte, the ACL's size in bytes, the ACE
// count, two zero bytes, then the ACEs. Revision 2 holds plain ACEs; revision 4 is required
// as soon as an object ACE is present.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/status.h"
#include "platform/security/ace.h"

namespace plat::sec {

inline constexpr std::uint8_t kAclRevision = 2;
inline constexpr std::uint8_t kAclRevisionDs = 4;

struct Acl {
  std::uint8_t revision = kAclRevision;
  std::vector<Ace> aces;

  bool operator==(const Acl&) const = default;

  // The revision written: the stored one, raised to 4 when an object ACE is present.
  std::uint8_t EffectiveRevision() const;

  std::size_t ByteSize() const;
  // Fails (ERROR_INVALID_ACL) when the ACL or one of its ACEs outgrows the 16-bit sizes.
  HRESULT AppendTo(std::vector<std::uint8_t>& out, std::string* why = nullptr) const;
  // Reads an ACL from the start of bytes: the size field must fit in bytes, the ACE count must
  // match the ACEs that fit in that size. Free space after the last ACE is allowed and dropped.
  static HRESULT Read(std::span<const std::uint8_t> bytes, Acl* out, std::string* why = nullptr);

  // Removes every ACE whose SID is sid; returns how many went.
  std::size_t RemoveAcesOf(const Sid& sid);
  // Index of the first ACE whose SID is sid, or npos.
  std::size_t FindFirstAceOf(const Sid& sid) const;

  // Inserts an ACE where the canonical order puts it: explicit deny ACEs first, then the other
  // explicit ACEs, then the inherited ones (kept in their order). An explicit ACE therefore
  // lands before every inherited ACE, so an inherited deny cannot override it.
  void AddCanonical(Ace ace);
  bool IsCanonical() const;
  // Reorders into canonical order; stable within each group.
  void SortCanonical();
};

}  // namespace plat::sec
