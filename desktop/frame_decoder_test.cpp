/*
 * Tests reassembly across arbitrary chunk boundaries and the refusal of oversized lengths, using
 * Frame to build length-prefixed input.
 */
#include "desktop/frame_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace webdesk {
namespace {

std::string Frame(const std::string& payload) {
  const auto n = static_cast<std::uint32_t>(payload.size());
  return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 8), static_cast<char>(n)} +
         payload;
}

TEST(FrameDecoder, ReassemblesFramesWhateverTheBytesArriveIn) {
  // One of the three frames is empty, to show that a zero length yields an empty payload rather
  // than a wait.
  const std::string stream = Frame("{\"type\":\"hello\"}") + Frame("") + Frame("second");
  // One byte at a time, and everything at once, give the same frames.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, stream.size()}) {
    FrameDecoder decoder;
    std::vector<std::string> frames;
    std::string payload;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      decoder.Feed(stream.data() + at, std::min(chunk, stream.size() - at));
      while (decoder.Next(payload) == FrameDecoder::Result::kFrame) frames.push_back(payload);
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"{\"type\":\"hello\"}", "", "second"}))
        << "chunks of " << chunk;
    // Nothing is left over once the last frame is taken, however the input was chunked.
    EXPECT_EQ(decoder.buffered(), 0u);
  }
}

TEST(FrameDecoder, AnOversizedLengthPoisonsTheStream) {
  // A limit of 16 bytes keeps the test frames small.
  FrameDecoder decoder(16);
  std::string payload;
  const std::string ok = Frame("0123456789abcdef");  // exactly the limit
  decoder.Feed(ok.data(), ok.size());
  // The check is n > max, so a 16-byte frame passes a limit of 16.
  EXPECT_EQ(decoder.Next(payload), FrameDecoder::Result::kFrame);
  // Only the header has arrived: the length alone is enough to refuse.
  const std::string big = Frame(std::string(17, 'x')).substr(0, 4);
  decoder.Feed(big.data(), big.size());
  EXPECT_EQ(decoder.Next(payload), FrameDecoder::Result::kTooLarge);
  const std::string later = Frame("fine");
  decoder.Feed(later.data(), later.size());
  EXPECT_EQ(decoder.Next(payload), FrameDecoder::Result::kTooLarge) << "nothing after it counts";
  EXPECT_EQ(decoder.buffered(), 0u) << "and nothing is kept";
}

TEST(FrameDecoder, TheProtocolLimitIsSixteenMebibytes) {
  FrameDecoder decoder;
  std::string payload;
  const unsigned char header[4] = {0x01, 0x00, 0x00, 0x01};  // 16 MiB + 1
  // 0x01000001 is 16,777,217 bytes, one over a default limit of 16 MiB.
  decoder.Feed(reinterpret_cast<const char*>(header), 4);
  EXPECT_EQ(decoder.Next(payload), FrameDecoder::Result::kTooLarge);
}

}  // namespace
}  // namespace webdesk
