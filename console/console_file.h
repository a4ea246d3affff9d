#pragma once
// Console files (.msc): JSON naming the console's snap-ins by class id, each with its
// persisted stream in base64.
//
//   {"format": "nimba-console", "version": 1,
//    "snapins": [{"clsid": "{...}", "name": "Sample", "stream": "AAEC..."}]}
//
// "stream" is absent for a snap-in that keeps no state.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/status.h"

namespace mconsole {

struct ConsoleFileSnapin {
  plat::Guid clsid;
  std::string name;
  std::optional<std::vector<std::uint8_t>> stream;
};

struct ConsoleFileContent {
  std::vector<ConsoleFileSnapin> snapins;
};

// Text <-> content. Parsing refuses anything but a well-formed console file (with the reason
// in *error) and changes nothing then.
std::string ConsoleFileText(const ConsoleFileContent& content);
bool ParseConsoleFile(std::string_view text, ConsoleFileContent* content, std::string* error);

// Files. Reading: STG_E_FILENOTFOUND, STG_E_READFAULT, or STG_E_INVALIDFUNCTION for a file that
// is not a console file. Writing replaces the file whole or leaves it as it was.
HRESULT ReadConsoleFile(const std::filesystem::path& file, ConsoleFileContent* content,
                        std::string* error);
HRESULT WriteConsoleFile(const std::filesystem::path& file, const ConsoleFileContent& content);

}  // namespace mconsole
