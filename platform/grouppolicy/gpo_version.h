#pragma once
// A GPO's version number: the user settings' revision in the high 16 bits, the computer
// settings' revision in the low 16 bits, kept alike in the directory (versionNumber) and in
// GPT.INI ([General] Version, decimal).
#include <cstdint>

namespace plat::gp {

constexpr std::uint16_t UserRevision(std::uint32_t version) {
  return static_cast<std::uint16_t>(version >> 16);
}
constexpr std::uint16_t ComputerRevision(std::uint32_t version) {
  return static_cast<std::uint16_t>(version & 0xFFFF);
}
constexpr std::uint32_t MakeVersion(std::uint16_t user, std::uint16_t computer) {
  return static_cast<std::uint32_t>(user) << 16 | computer;
}

// The version after one save of a section: that section's revision up by one, the other as it
// was. A revision never carries into the other half; after 0xFFFF it goes on at 1, since 0
// means "no settings saved yet" to the clients that compare revisions.
constexpr std::uint32_t RaiseRevision(std::uint32_t version, bool machine) {
  auto next = [](std::uint16_t revision) -> std::uint16_t {
    return revision == 0xFFFF ? 1 : static_cast<std::uint16_t>(revision + 1);
  };
  return machine ? MakeVersion(UserRevision(version), next(ComputerRevision(version)))
                 : MakeVersion(next(UserRevision(version)), ComputerRevision(version));
}

}  // namespace plat::gp
