/*
 * Parses the range option in attribute names. For each ranged attribute of an entry, it fetches
 * the following ranges through a caller-supplied function and appends their values under the plain
 * name.
 */
#include "platform/ads/ldap/ranged_values.h"

#include <charconv>

#include "platform/base/text.h"

namespace plat::ads::ldap {
namespace {

bool ParseIndex(std::string_view text, std::size_t* out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  // Refuses empty text, trailing characters and numbers too large for size_t; from_chars takes no
  // sign for an unsigned type, so "-1" fails.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::optional<RangedName> ParseRangedName(std::string_view attribute) {
  const std::size_t at = FindNoCase(attribute, ";range=");
  // The search ignores case; an option at position 0 would leave no attribute name.
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  // 7 is the length of ";range=".
  const std::string_view range = attribute.substr(at + 7);
  const std::size_t dash = range.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  RangedName out;
  out.name = std::string(attribute.substr(0, at));
  if (!ParseIndex(range.substr(0, dash), &out.low)) return std::nullopt;
  const std::string_view high = range.substr(dash + 1);
  if (high != "*") {
    std::size_t last = 0;
    // A high index below the low one, as in "9-3", is refused.
    if (!ParseIndex(high, &last) || last < out.low) return std::nullopt;
    out.high = last;
  }
  return out;
}

HRESULT CompleteRangedAttributes(Entry* entry, const RangeFetch& fetch) {
  for (Attribute& attribute : entry->attributes) {
    auto range = ParseRangedName(attribute.name);
    if (!range) continue;
    // Renamed even when no further range is fetched.
    attribute.name = range->name;
    while (range->high) {
      // After "member;range=0-2", next is 3 and the request is "member;range=3-*".
      const std::size_t next = *range->high + 1;
      Attribute more;
      const HRESULT hr =
          fetch(entry->dn, range->name + ";range=" + std::to_string(next) + "-*", &more);
      if (FAILED(hr)) return hr;
      range = ParseRangedName(more.name);
      // The values are appended only when the reply starts exactly at `next` and has values; a
      // reply ending in "*" appends and then ends the loop.
      if (!range || range->low != next || more.values.empty()) break;  // no progress
      attribute.values.insert(attribute.values.end(), more.values.begin(), more.values.end());
    }
  }
  return S_OK;
}

}  // namespace plat::ads::ldap
