#pragma once
// The platform configuration: "platform.conf" in the state folder, an INI file. Each layer owns
// its sections ([Shares] here; [Programs] in process; others add theirs: [Domains],
// [Controllers], ...). A missing file is an empty configuration. Current() re-reads the file
// whenever it changed, so edits (and tests pointing NIMBA_HOME elsewhere) take effect at once.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/ini_document.h"

namespace plat::files {

class PlatformConfig {
 public:
  static std::shared_ptr<const PlatformConfig> Current();
  static PlatformConfig FromText(std::string_view text);

  // A value as the profile read returns it (blanks trimmed, one pair of quotes removed).
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // All entries of a section in file order, values as Get returns them.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
  std::vector<std::string> Sections() const { return doc_.SectionNames(); }

 private:
  IniDocument doc_;
};

std::filesystem::path PlatformConfigPath();

// Writes one value (nullopt deletes the key) into the configuration file, creating it and the
// state folder when missing. Returns a Win32 error.
std::uint32_t SetPlatformConfigValue(std::string_view section, std::string_view key,
                                     std::optional<std::string_view> value);

}  // namespace plat::files
