#pragma once
// Reading one message of a client: a frame's payload is one JSON object with a string "type".
// Anything else is skipped by the caller (the protocol lets either side add message types).
#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace webdesk {

// Deeper nesting than this is refused before parsing: the desktop walks window trees
// recursively, and a hostile frame must not exhaust the stack.
inline constexpr std::size_t kMaxNesting = 256;

// The deepest nesting of arrays and objects in JSON text (strings are skipped).
std::size_t JsonNesting(std::string_view text);

// The message, or nullopt when the payload is not a JSON object with a string "type" or is
// nested too deeply.
std::optional<nlohmann::json> ParseClientMessage(std::string_view payload);

}  // namespace webdesk
