#pragma once
// Addresses a display may open in a new browser tab: http and https only, so that a client can
// never make the browser run script (javascript:), read local files (file:) or show a page
// made up by the client (data:).
#include <cstddef>
#include <string_view>

namespace plat::ui {

inline constexpr std::size_t kMaxWebAddressLength = 4096;

// Whether 'address' is an absolute http:// or https:// address (scheme in any case) with a
// host part, in well-formed UTF-8 without spaces or control characters, and at most
// kMaxWebAddressLength bytes long.
bool IsWebAddress(std::string_view address);

}  // namespace plat::ui
