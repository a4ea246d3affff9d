/*
 * Checks the published test vectors in both directions, a round trip of all 256 byte values, and
 * that decoding refuses non-canonical text.
 */
#include "platform/base/base64.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, KnownVectorsRoundTrip) {
  // RFC 4648 section 10.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : cases) {
    EXPECT_EQ(plat::Base64Encode(Bytes(plain)), encoded);
    EXPECT_EQ(plat::Base64Decode(encoded), Bytes(plain));
  }
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(plat::Base64Decode(plat::Base64Encode(all)), all);
}

TEST(Base64, RejectsAnythingButCanonicalText) {
  // "Zh==" has the right shape, but 'h' leaves a set bit under the padding; "Zg==Zg==" puts
  // padding in a group that is not the last.
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zh==", "Zm9v\n", "Zm9*", "=Zm9", "Zg==Zg=="}) {
    EXPECT_EQ(plat::Base64Decode(bad), std::nullopt) << bad;
  }
}

}  // namespace
