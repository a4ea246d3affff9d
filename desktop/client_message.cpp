/*
 * Guards and parses client frames. JsonNesting scans the text once, counting bracket depth outside
 * strings. ParseClientMessage refuses deep text before calling nlohmann's non-throwing parse, then
 * requires an object with a string "type".
 */
#include "desktop/client_message.h"

#include <algorithm>

namespace webdesk {

std::size_t JsonNesting(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      // A backslash makes the next character literal, so an escaped quote does not end the string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::optional<nlohmann::json> ParseClientMessage(std::string_view payload) {
  if (JsonNesting(payload) > kMaxNesting) return std::nullopt;
  // On bad input the non-throwing parse returns a discarded value, which is not an object and is
  // refused on the next line.
  nlohmann::json message = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return std::nullopt;
  auto type = message.find("type");
  if (type == message.end() || !type->is_string()) return std::nullopt;
  return message;
}

}  // namespace webdesk
