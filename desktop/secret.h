#pragma once
// Per-start secrets: random tokens from the kernel's generator, compared in constant time.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace webdesk {

// 'bytes' random bytes from /dev/urandom as lower-case hex; nullopt when it cannot be read.
std::optional<std::string> RandomToken(std::size_t bytes = 32);

// Equality whose running time does not depend on where the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace webdesk
