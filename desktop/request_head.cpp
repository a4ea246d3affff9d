#include "desktop/request_head.h"

namespace webdesk {

HeadCheck CheckHead(std::string_view bytes, const HeadLimits& limits, std::size_t* head_size) {
  std::size_t start = 0;
  std::size_t lines = 0;
  while (true) {
    const std::size_t end = bytes.find('\n', start);
    const std::size_t line_size = (end == std::string_view::npos ? bytes.size() : end + 1) - start;
    if (line_size > limits.line_max + 2)  // the limit counts the text, not its CR LF
      return lines == 0 ? HeadCheck::kUriTooLong : HeadCheck::kHeadersTooLarge;
    if (end == std::string_view::npos) break;
    const std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    if (start > limits.head_max) return HeadCheck::kHeadersTooLarge;
    if (line.empty() || line == "\r") {  // the blank line (first: a bad request, answered so)
      *head_size = start;
      return HeadCheck::kComplete;
    }
    if (++lines > limits.header_count_max + 1) return HeadCheck::kHeadersTooLarge;
  }
  return bytes.size() > limits.head_max ? HeadCheck::kHeadersTooLarge : HeadCheck::kIncomplete;
}

}  // namespace webdesk
