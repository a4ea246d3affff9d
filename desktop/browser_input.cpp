/*
 * Turns the page's input POST body into messages for clients. The body is refused if too deeply
 * nested, then parsed without exceptions. Each entry's client handle and event are read, and a
 * fresh input message is built and handed to the sink. Entries are counted as delivered or
 * refused, and a body without an events array leaves the result zeroed.
 */
#include "desktop/browser_input.h"

#include <nlohmann/json.hpp>

#include "desktop/client_message.h"
#include "platform/ui/display_json.h"

namespace webdesk {

using nlohmann::json;

InputResult ForwardInput(std::string_view body, InputSink& sink) {
  InputResult result;
  if (JsonNesting(body) > kMaxNesting) return result;
  const json parsed = json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return result;
  auto events = parsed.find("events");
  if (events == parsed.end() || !events->is_array()) return result;
  // Set as soon as the array is found, even if every entry is then refused.
  result.well_formed = true;
  for (const json& entry : *events) {
    std::optional<Handle> client;
    std::optional<plat::ui::InputEvent> event;
    if (entry.is_object() && entry.contains("client") && entry.contains("event")) {
      client = ReadHandle(entry["client"]);
      event = plat::ui::InputFromJson(entry["event"]);
    }
    if (!client || !event) {
      ++result.refused;
      continue;
    }
    // Built from the parsed event through InputToJson rather than by forwarding the entry's own
    // JSON.
    const std::string message = plat::ui::DumpMessage(
        {{"type", "input"}, {"event", plat::ui::InputToJson(*event)}});
    if (sink.SendToClient(*client, message)) ++result.delivered;
    else ++result.refused;
  }
  return result;
}

}  // namespace webdesk
