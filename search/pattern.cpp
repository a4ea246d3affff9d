/*
 * Splits the upper-cased pattern at each "*" into parts_. A text matches when the parts before the
 * last are found in order and the last part ends what is left.
 */
#include "search/pattern.h"

#include "platform/base/text.h"

Pattern::Pattern(std::string_view pattern) {
  if (pattern.empty()) return;
  const std::string upper = plat::ToUpper(pattern);
  std::size_t start = 0;
  while (true) {
    const std::size_t star = upper.find('*', start);
    // "A*B" gives the parts "A" and "B". A trailing star gives an empty last part, and "*" alone
    // gives two empty parts.
    parts_.push_back(upper.substr(start, star == std::string::npos ? std::string::npos : star - start));
    if (star == std::string::npos) break;
    start = star + 1;
  }
}

bool Pattern::Matches(std::string_view text) const { return MatchesUpper(plat::ToUpper(text)); }

bool Pattern::MatchesUpper(std::string_view text) const {
  if (parts_.empty() || text.empty()) return false;
  std::size_t rest = 0;
  for (std::size_t i = 0; i + 1 < parts_.size(); ++i) {
    const std::size_t found = text.find(parts_[i], rest);
    if (found == std::string_view::npos) return false;
    rest = found + parts_[i].size();
  }
  const std::string& last = parts_.back();
  // Checking the size first keeps the last part off text already consumed. For "AB*BA" on "ABA",
  // rest is 2, which leaves 1 character, fewer than the 2 of "BA".
  return text.size() - rest >= last.size() && text.substr(text.size() - last.size()) == last;
}
