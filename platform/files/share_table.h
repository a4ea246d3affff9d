#pragma once
// The share table: the [Shares] section of the platform configuration maps a UNC prefix
// "\\host\share" to a local folder, e.g.
//   \\corp.example\sysvol = sysvol/corp.example
// Host and share compare without regard to case; a relative folder is relative to the state
// folder. Keys that are not of the form \\host\share are ignored.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/files/config.h"

namespace plat::files {

inline constexpr std::string_view kSharesSection = "Shares";

// The local folder of \\host\share. ERROR_BAD_NETPATH when no share of that host is known,
// ERROR_BAD_NET_NAME when the host is known but not the share.
std::uint32_t LookupShare(const PlatformConfig& config, std::string_view host,
                          std::string_view share, std::filesystem::path* folder);

}  // namespace plat::files
