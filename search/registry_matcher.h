#pragma once
// Matches the entries of one section's registry policy files against that section's registry
// criteria. An entry matches a criterion when the key pattern matches its key, the name pattern
// its value name, and then: a value of exactly "*" matches any type and data; a REG_SZ entry's
// text must match the value as a pattern (the condition does not apply); a REG_DWORD entry's
// number d must satisfy "d <condition> v" for the value read as a number v (criterion_value.h),
// and a value that is not a number never matches; any other type never matches.
#include <cstdint>
#include <string>
#include <vector>

#include "directory/policy_file.h"
#include "search/pattern.h"
#include "search/search_records.h"

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegDword = 4;

class RegistryMatcher {
 public:
  // The criteria stay the caller's; matches are appended to them.
  explicit RegistryMatcher(std::vector<RegistryCriterion>& criteria);

  // Tries one entry of the file of the GPO at `gpo_path` against every criterion, in order; a
  // criterion it matches gets the GPO's path in its matches (once per run of matching entries
  // of one GPO: the search keeps each GPO once in the end anyway).
  void Match(const PolicyEntry& entry, const std::string& gpo_path);

 private:
  struct Compiled {
    RegistryCriterion* criterion;
    Pattern key;
    Pattern name;
    Pattern text;           // the value as a pattern, for string data
    bool any_value;         // the value is exactly "*"
    bool numeric;           // the value is a number
    std::int32_t number;
  };
  bool ValueMatches(const Compiled& c, const PolicyEntry& entry) const;

  std::vector<Compiled> compiled_;
};
