/*
 * Compiles each criterion once into three patterns and a parsed number. Each entry is then tested
 * against every compiled criterion, and the GPO path is appended to the matches of each criterion
 * it meets. Compiled keeps a pointer into the caller's vector, so that vector must not be resized
 * while the matcher is in use.
 */
#include "search/registry_matcher.h"

#include "platform/base/text.h"
#include "search/criterion_value.h"

RegistryMatcher::RegistryMatcher(std::vector<RegistryCriterion>& criteria) {
  for (RegistryCriterion& criterion : criteria)
    compiled_.push_back({&criterion, Pattern(criterion.key), Pattern(criterion.name), Pattern(criterion.value),
                         criterion.value == "*", IsNumericValue(criterion.value), DecimalValue(criterion.value)});
}

bool RegistryMatcher::ValueMatches(const Compiled& c, const PolicyEntry& entry) const {
  if (c.any_value) return true;
  if (entry.type == kRegSz) return c.text.Matches(entry.text);
  if (entry.type != kRegDword || !c.numeric) return false;
  // Both sides are signed 32-bit, so DWORD data 0xFFFFFFFF compares as -1.
  const std::int32_t d = entry.number, v = c.number;
  switch (c.criterion->condition) {
    case search_condition::kEqual: return d == v;
    case search_condition::kLess: return d < v;
    case search_condition::kGreater: return d > v;
    case search_condition::kLessOrEqual: return d <= v;
    // Any condition value other than the four listed is treated as greater-or-equal.
    default: return d >= v;
  }
}

void RegistryMatcher::Match(const PolicyEntry& entry, const std::string& gpo_path) {
  // With no criteria, the key and name are not upper-cased at all.
  if (compiled_.empty()) return;
  const std::string key = plat::ToUpper(entry.key);
  const std::string name = plat::ToUpper(entry.valueName);
  for (const Compiled& c : compiled_) {
    if (!c.key.MatchesUpper(key) || !c.name.MatchesUpper(name) || !ValueMatches(c, entry)) continue;
    GpoPathSet& matches = c.criterion->matches;
    // Only a repeat of the last appended path is dropped. A run of entries from one GPO adds it
    // once, but the same GPO seen again after another GPO is appended again.
    if (matches.empty() || matches.paths().back() != gpo_path) matches.Append(gpo_path);
  }
}
