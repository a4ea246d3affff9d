/*
 * Matches file names against '*' and '?' patterns in UTF-16, with letters compared after
 * upper-case folding. MatchesWildcard runs the glob once; when that fails and the pattern ends in
 * '.*', it retries without those two characters, but only for a name that has no dot.
 */
#include "platform/files/wildcard.h"

#include <string>

#include "platform/base/text.h"

namespace plat::files {
namespace {

// Equal code units match at once; otherwise both sides are folded to upper case, so 'ä' meets 'Ä'.
bool SameChar(char16_t a, char16_t b) { return a == b || ToUpperChar(a) == ToUpperChar(b); }

// Iterative glob with single-star backtracking: linear in practice, never exponential.
bool Glob(std::u16string_view name, std::u16string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t star = std::u16string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || SameChar(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      // Records where the star sits and where the name stood; at first the star matches nothing.
      star = p++;
      resume = n;
    } else if (star != std::u16string_view::npos) {
      // After a mismatch past a star, the latest star swallows one more name character and the
      // rest of the pattern is retried from just after it. Only the latest star is kept.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool HasWildcard(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  std::u16string n = Utf8ToUtf16(name);
  std::u16string p = Utf8ToUtf16(pattern);
  if (Glob(n, p)) return true;
  // For 'readme.*' against 'README' the retry uses 'readme' and matches. 'READMEX' fails both
  // tries, and 'a.b' is never retried because it has a dot.
  if (p.size() >= 2 && p.ends_with(u".*") && n.find(u'.') == std::u16string::npos)
    return Glob(n, std::u16string_view(p).substr(0, p.size() - 2));
  return false;
}

}  // namespace plat::files
