#pragma once
// File name patterns as the platform's folder listing reads them: "*" matches any run of
// characters, "?" exactly one, letters compare without regard to case, and a pattern that ends
// in ".*" also matches a name without that extension, so "*.*" matches every name and "GPT.*"
// matches "GPT" as well as "GPT.INI".
#include <string_view>

namespace plat::files {

bool HasWildcard(std::string_view pattern);
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace plat::files
