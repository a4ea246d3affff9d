/*
 * Feeds CheckHead partial, complete and oversized heads under small limits and checks the verdict.
 * On kComplete it also checks that head_size ends exactly at the blank line.
 */
#include "desktop/request_head.h"

#include <gtest/gtest.h>

#include <string>

namespace webdesk {
namespace {

// With these limits a 64-character line plus CR LF is 66 bytes, exactly line_max + 2, so it
// passes. The request line counts toward the line total, so four headers make 5 lines, over
// header_count_max + 1 = 4. The "too large" case reaches 147 bytes in full lines, then an
// unfinished 60-byte line brings it to 207, over head_max = 200.
TEST(CheckHead, BoundsLinesHeadersAndSizeAsBytesArrive) {
  HeadLimits limits;
  limits.line_max = 64;
  limits.header_count_max = 3;
  limits.head_max = 200;
  const std::string request = "GET / HTTP/1.1\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    HeadCheck check;
  } cases[] = {
      {"nothing yet", "", HeadCheck::kIncomplete},
      {"a line under way", "GET /a", HeadCheck::kIncomplete},
      {"a head", request + "Host: x\r\n\r\n", HeadCheck::kComplete},
      {"bare line feeds", "GET / HTTP/1.1\nHost: x\n\n", HeadCheck::kComplete},
      {"a head and a body", request + "Host: x\r\n\r\nbody", HeadCheck::kComplete},
      {"a request line too long, unfinished", "GET /" + std::string(80, 'a'), HeadCheck::kUriTooLong},
      {"a request line at the limit", std::string(64, 'a') + "\r\n", HeadCheck::kIncomplete},
      {"a header line too long, unfinished", request + "X: " + std::string(80, 'a'),
       HeadCheck::kHeadersTooLarge},
      {"too many headers", request + "A: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\n", HeadCheck::kHeadersTooLarge},
      {"as many as allowed", request + "A: 1\r\nB: 2\r\nC: 3\r\n\r\n", HeadCheck::kComplete},
      {"too large a head", request + std::string(5, 'x') + "\r\n" + std::string(60, 'h') + "\r\n" +
                               std::string(60, 'h') + "\r\n" + std::string(60, 'h'),
       HeadCheck::kHeadersTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t size = 0;
    EXPECT_EQ(CheckHead(c.bytes, limits, &size), c.check);
    if (c.check == HeadCheck::kComplete) {
      // Only the body case has bytes after the blank line; for every other complete case head_size
      // covers the whole input.
      EXPECT_EQ(c.bytes.substr(size), c.name == std::string("a head and a body") ? "body" : "");
    }
  }
}

}  // namespace
}  // namespace webdesk
