#pragma once
// Command lines as one string, split by the platform's rules:
//  - blanks (space, tab) separate arguments; double quotes group, and may sit inside an argument;
//  - backslashes are literal unless they precede a double quote: 2n backslashes + quote give n
//    backslashes and a grouping quote, 2n+1 give n backslashes and a literal quote;
//  - inside quotes, a doubled quote gives a literal quote and ends the quoted part;
//  - the first token is the program: quotes group it, backslashes are always literal (it is a
//    path, "C:\dir\" included).
#include <string>
#include <string_view>
#include <vector>

namespace plat::process {

std::vector<std::string> SplitCommandLine(std::string_view command_line);

// The argument quoted so that SplitCommandLine gives it back unchanged (not for the program):
// in double quotes when it needs them, or always when asked.
std::string QuoteArgument(std::string_view argument, bool always_quote = false);

}  // namespace plat::process
