#pragma once
// The pattern rule of registry criteria (keys, value names and string data). Both texts are
// compared in upper case; an empty pattern or an empty text never matches. The pattern is split
// at each "*"; working left to right, each part before a "*" must occur in what is left of the
// text (its first occurrence, anywhere), and what is left starts after it; the last part must
// end what is left, or be empty. The start is not anchored: "POLICIES" matches
// "SOFTWARE\POLICIES", and "A*" matches every text that holds an "A".
#include <string>
#include <string_view>
#include <vector>

class Pattern {
 public:
  explicit Pattern(std::string_view pattern);

  bool Matches(std::string_view text) const;
  // The same for a text the caller upper-cased already (plat::ToUpper), so a text tried
  // against many patterns is upper-cased once.
  bool MatchesUpper(std::string_view upper_text) const;

 private:
  std::vector<std::string> parts_;  // upper case; empty when the pattern is
};
