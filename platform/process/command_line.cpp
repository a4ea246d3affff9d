/*
 * Splits a command line in two phases. The program token is read with only quotes grouping. Each
 * later argument is read by the backslash-and-quote rules, with blanks skipped between tokens.
 * QuoteArgument is the inverse for arguments: it produces text that ReadArgument reads back
 * unchanged.
 */
#include "platform/process/command_line.h"

namespace plat::process {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

// Quotes toggle grouping and are dropped, while backslashes are copied as they are, so "C:\dir\"
// keeps its trailing backslash. Stops at the first blank outside quotes and leaves pos there.
std::string ReadProgram(std::string_view s, std::size_t* pos) {
  std::string program;
  bool quoted = false;
  std::size_t i = *pos;
  for (; i < s.size(); ++i) {
    if (s[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(s[i])) {
      break;
    } else {
      program += s[i];
    }
  }
  *pos = i;
  return program;
}

std::string ReadArgument(std::string_view s, std::size_t* pos) {
  std::string arg;
  bool quoted = false;
  std::size_t i = *pos;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\\') {
      // Counts the whole run first, because a following quote decides what it means: three
      // backslashes and a quote give one backslash and a literal quote, four give two and a
      // grouping quote.
      std::size_t run = 0;
      while (i + run < s.size() && s[i + run] == '\\') ++run;
      i += run;
      if (i < s.size() && s[i] == '"') {
        arg.append(run / 2, '\\');
        if (run % 2 == 1) {
          arg += '"';
          ++i;
        }
      } else {
        arg.append(run, '\\');
      }
      continue;
    }
    if (c == '"') {
      // For a"b"" c the second quote opens a quoted part, the doubled pair adds one quote and the
      // toggle closes it, so the blank ends the argument as ab".
      if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
        arg += '"';
        ++i;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    // An unterminated quote simply runs to the end of the line.
    if (!quoted && IsBlank(c)) break;
    arg += c;
    ++i;
  }
  *pos = i;
  return arg;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  std::vector<std::string> args;
  std::size_t pos = SkipBlanks(command_line, 0);
  // A blank or empty line gives no tokens, not an empty program.
  if (pos == command_line.size()) return args;
  args.push_back(ReadProgram(command_line, &pos));
  for (pos = SkipBlanks(command_line, pos); pos < command_line.size();
       pos = SkipBlanks(command_line, pos))
    args.push_back(ReadArgument(command_line, &pos));
  return args;
}

std::string QuoteArgument(std::string_view argument, bool always_quote) {
  // An empty argument must be quoted, or it would vanish between blanks.
  if (!always_quote && !argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
    return std::string(argument);
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');  // before the closing quote
  out += '"';
  return out;
}

}  // namespace plat::process
