// What the browser posts to /input. Whatever the body, only well-formed input events reach a
// client, each written afresh as an `input` message that reads back as the same event, and
// every event of the body is either delivered or refused.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop/browser_input.h"
#include "desktop/client_message.h"
#include "fuzz/fuzz_check.h"
#include "platform/ui/display_json.h"

namespace {

using nlohmann::json;

class Recorder : public webdesk::InputSink {
 public:
  bool SendToClient(webdesk::ClientId client, const std::string& message) override {
    if (client == 0 || client > 3) return false;  // only these clients are connected
    messages.push_back(message);
    return true;
  }
  std::vector<std::string> messages;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body = fuzz::Text(data, size);
  Recorder sink;
  const webdesk::InputResult result = webdesk::ForwardInput(body, sink);
  FUZZ_CHECK(result.delivered == sink.messages.size());
  if (!result.well_formed) {
    FUZZ_CHECK(result.delivered == 0 && result.refused == 0);
    return 0;
  }
  const json parsed = json::parse(body, nullptr, /*allow_exceptions=*/false);
  FUZZ_CHECK(parsed.is_object() && parsed["events"].is_array());
  FUZZ_CHECK(result.delivered + result.refused == parsed["events"].size());

  for (const std::string& message : sink.messages) {
    const auto read = webdesk::ParseClientMessage(message);
    FUZZ_CHECK(read);
    FUZZ_CHECK((*read)["type"] == "input");
    const auto event = plat::ui::InputFromJson((*read)["event"]);
    FUZZ_CHECK(event);
    FUZZ_CHECK(plat::ui::InputToJson(*event) == (*read)["event"]);
  }
  return 0;
}
