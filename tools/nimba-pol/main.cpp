// nimba-pol: shows what a registry policy file sets.
//   nimba-pol dump FILE          one tab-separated line per entry, in file order
//   nimba-pol dump --json FILE   a JSON array with one object per entry
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/nimba-pol/pol_dump.h"

namespace {

int Usage() {
  std::cerr << "usage: nimba-pol dump [--json] FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Needs at least "dump" and one more word; any other first word is a usage error.
  if (argc < 3 || std::strcmp(argv[1], "dump") != 0) return Usage();
  bool json = false;
  int arg = 2;
  // --json is recognised only directly after "dump".
  if (std::strcmp(argv[arg], "--json") == 0) {
    json = true;
    ++arg;
  }
  // Exactly one FILE must remain. For example, "dump --json" alone leaves arg at 3 with argc at 3,
  // which is a usage error.
  if (arg + 1 != argc) return Usage();
  const std::string path = argv[arg];

  std::error_code ec;
  // The error_code overload does not throw. A missing path and a path that is not a regular file
  // both give the same message.
  if (!std::filesystem::is_regular_file(path, ec)) {
    std::cerr << "nimba-pol: " << path << ": no such file\n";
    return 1;
  }

  bool first = true;
  // Entries are printed as the reader passes them to the callback, so the opening bracket goes out
  // first.
  if (json) std::cout << '[';
  PolicyParseResult result;
  bool signed_file = ReadPolicyFile(
      path,
      [&](const PolicyEntry& entry) {
        if (json) {
          std::cout << (first ? "\n  " : ",\n  ") << FormatPolicyJson(entry);
        } else {
          std::cout << FormatPolicyLine(entry) << '\n';
        }
        first = false;
      },
      &result);
  if (!signed_file) {
    std::cerr << "nimba-pol: " << path << ": not a registry policy file (no PReg signature)\n";
    return 1;
  }
  // With no entries the output is "[]\n"; otherwise the closing bracket follows the last entry on
  // a line of its own.
  if (json) std::cout << (first ? "]\n" : "\n]\n");
  // Flushed before any error is written, so the entries already read appear ahead of the message.
  std::cout.flush();
  // Entries read before a truncation or a malformed entry have already been printed, but the exit
  // code is still 1.
  switch (result.end) {
    case PolicyParseEnd::kTruncated:
      std::cerr << "nimba-pol: " << path << ": the file ends inside an entry at byte "
                << result.offset << "; the last entry is shown as far as it was read\n";
      return 1;
    case PolicyParseEnd::kMalformed:
      std::cerr << "nimba-pol: " << path << ": malformed entry near byte " << result.offset
                << "; reading stopped there\n";
      return 1;
    default:
      return 0;
  }
}
