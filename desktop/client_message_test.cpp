/*
 * Tests what ParseClientMessage accepts and refuses, the nesting limit on both sides, and that
 * JsonNesting ignores brackets inside strings.
 */
#include "desktop/client_message.h"

#include <gtest/gtest.h>

namespace webdesk {
namespace {

TEST(ParseClientMessage, TakesObjectsWithAType) {
  const auto m = ParseClientMessage(R"({"type":"busy","busy":true})");
  ASSERT_TRUE(m);
  EXPECT_EQ((*m)["type"], "busy");
}

TEST(ParseClientMessage, RefusesWhatIsNotAMessage) {
  // Includes JSON that is valid but not an object, an object without "type" or with a non-string
  // one, truncated text, and bytes that are not UTF-8.
  const char* bad[] = {
      "not json at all", "", "[1, 2]", "\"create\"", "{}", R"({"type":3})", R"({"type":"create")",
      "{\"type\":\"hello\",\"program\":\"\xff\xfe\"}",  // not UTF-8
  };
  for (const char* text : bad) EXPECT_FALSE(ParseClientMessage(text)) << text;
}

TEST(ParseClientMessage, RefusesNestingThatWouldExhaustTheStack) {
  // 100000 nested arrays are refused by JsonNesting before the parser ever recurses.
  const std::string deep = "{\"type\":\"create\",\"window\":" + std::string(100000, '[') +
                           std::string(100000, ']') + "}";
  EXPECT_FALSE(ParseClientMessage(deep));
  // The outer object plus kMaxNesting - 1 arrays gives a depth of exactly kMaxNesting, which
  // passes because the limit is only exceeded above it.
  const std::string fine = "{\"type\":\"x\",\"a\":" + std::string(kMaxNesting - 1, '[') +
                           std::string(kMaxNesting - 1, ']') + "}";
  EXPECT_TRUE(ParseClientMessage(fine));
}

TEST(JsonNesting, CountsBracketsOutsideStrings) {
  EXPECT_EQ(JsonNesting("{}"), 1u);
  EXPECT_EQ(JsonNesting(R"({"a":[{"b":[]}]})"), 4u);
  EXPECT_EQ(JsonNesting(R"({"a":"[[[[{{{{"})"), 1u);
  EXPECT_EQ(JsonNesting(R"({"a":"\"[[[["})"), 1u) << "an escaped quote does not end the string";
}

}  // namespace
}  // namespace webdesk
