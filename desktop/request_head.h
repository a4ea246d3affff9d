#pragma once
// The limits on a request's head (request line and headers), checked as its bytes arrive and
// before the HTTP library sees any of them: nothing that comes before admission may make the
// desktop hold more than these few kilobytes per connection.
#include <chrono>
#include <cstddef>
#include <string_view>

namespace webdesk {

struct HeadLimits {
  std::size_t line_max = 8192;          // the request line and each header line, in bytes
  std::size_t header_count_max = 100;
  std::size_t head_max = 32768;         // the whole head, blank line included
  // A connection must start a request within `idle` (on arrival, and between the requests of a
  // kept-alive connection) and send the rest of the head within `head_time` of its first byte.
  std::chrono::milliseconds idle{5000};
  std::chrono::milliseconds head_time{10000};
  // Connections whose heads are being read at once; a new one beyond that closes the oldest.
  std::size_t pending_max = 128;
};

enum class HeadCheck {
  kIncomplete,      // within the limits so far; more bytes are needed
  kComplete,        // the head ends within the limits
  kUriTooLong,      // 414: the request line is too long
  kHeadersTooLarge  // 431: a header line too long, too many headers, or too large a head
};

// Looks at the bytes received so far (the head and perhaps what follows it). On kComplete,
// *head_size is the head's length including its blank line.
HeadCheck CheckHead(std::string_view bytes, const HeadLimits& limits, std::size_t* head_size);

}  // namespace webdesk
