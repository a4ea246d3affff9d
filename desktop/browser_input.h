#pragma once
// Input from the page: a POST body {"events":[{"client":N,"event":{...}}, ...]} in the order the
// user acted. Each event is checked as the display protocol defines it and written out afresh,
// so only well-formed input with known members reaches a client. Typed text (passwords too)
// passes through and is kept nowhere.
#include <cstddef>
#include <string_view>

#include "desktop/display_server.h"

namespace webdesk {

struct InputResult {
  bool well_formed = false;  // the body was an object with an "events" array
  std::size_t delivered = 0;
  std::size_t refused = 0;  // malformed events, unknown clients, full queues
};

InputResult ForwardInput(std::string_view body, InputSink& sink);

}  // namespace webdesk
