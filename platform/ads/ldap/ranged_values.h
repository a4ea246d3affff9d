#pragma once
// Attributes with more values than a server hands out at once come back in ranges
// ("member;range=0-1499"); the rest is asked for range by range ("member;range=1500-*") and the
// pieces are joined under the attribute's own name.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/core/backend.h"

namespace plat::ads::ldap {

struct RangedName {
  std::string name;                 // "member"
  std::size_t low = 0;              // first value's index
  std::optional<std::size_t> high;  // last value's index; nullopt for "*", the last range
};

// "member;range=0-1499" -> {member, 0, 1499}; "member;range=1500-*" -> {member, 1500, nullopt};
// nullopt for a name without a well-formed range option.
std::optional<RangedName> ParseRangedName(std::string_view attribute);

// Asks the server for `dn`'s attribute `request` ("member;range=1500-*") and gives back the
// attribute as it came (empty values when the server sent none).
using RangeFetch =
    std::function<HRESULT(const std::string& dn, const std::string& request, Attribute* out)>;

// Replaces each ranged attribute of `entry` by the attribute with all its values, fetching the
// ranges that follow. A server that answers with no progress ends the loop rather than asking
// for ever.
HRESULT CompleteRangedAttributes(Entry* entry, const RangeFetch& fetch);

}  // namespace plat::ads::ldap
