#pragma once
// Domain controller location and domain enumeration, answered from the platform configuration
// ([Domains] and [Controllers], see platform/ads/core/directory_config.h). A controller counts
// as found only when its directory answers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::netapi {

// Locator flags.
inline constexpr std::uint32_t kForceRediscovery = 0x00000001;
inline constexpr std::uint32_t kDirectoryServiceRequired = 0x00000010;
inline constexpr std::uint32_t kPdcRequired = 0x00000080;
inline constexpr std::uint32_t kReturnDnsName = 0x40000000;
inline constexpr std::uint32_t kReturnFlatName = 0x80000000;

// Flags of a located controller.
inline constexpr std::uint32_t kControllerIsPdc = 0x00000001;
inline constexpr std::uint32_t kControllerIsDirectory = 0x00000010;

// NERR_DCNotFound: a domain without a primary controller.
inline constexpr std::uint32_t kErrorDcNotFound = 2453;

struct ControllerInfo {
  std::u16string controller_name;  // "\\DC1", or "\\dc1.corp.example" with DNS names
  std::u16string domain_name;      // "CORP", or "corp.example" with DNS names
  std::u16string dns_forest_name;  // "corp.example"
  std::uint32_t flags = 0;
};

// Locates a controller of a domain, given by its flat or DNS name (empty: the machine's own
// domain). Win32 errors: ERROR_INVALID_FLAGS when both name forms are asked for,
// ERROR_NO_SUCH_DOMAIN when the domain is unknown or no controller of it (or no primary
// controller when kPdcRequired) answers.
std::uint32_t LocateController(std::u16string_view domain, std::uint32_t flags,
                               ControllerInfo* out);

// The domains this machine knows, by flat name (DNS name when a domain has none), in the
// order configured.
std::uint32_t EnumerateDomains(std::vector<std::u16string>* out);

// The primary controller of a domain as "\\DC1"; kErrorDcNotFound when it has none, and
// ERROR_NO_SUCH_DOMAIN when the domain is unknown.
std::uint32_t GetPrimaryControllerName(std::u16string_view domain, std::u16string* out);

}  // namespace plat::netapi
