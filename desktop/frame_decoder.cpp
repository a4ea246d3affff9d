/*
 * Buffers a connection's bytes and cuts length-prefixed frames from the front, advancing start_
 * rather than erasing after each frame.
 */
#include "desktop/frame_decoder.h"

#include <cstdint>

namespace webdesk {

void FrameDecoder::Feed(const char* data, std::size_t size) {
  if (poisoned_) return;
  // Drop what was handed out before the buffer grows again.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(data, size);
}

FrameDecoder::Result FrameDecoder::Next(std::string& payload) {
  if (poisoned_) return Result::kTooLarge;
  if (buffered() < 4) return Result::kNeedMore;
  const auto* h = reinterpret_cast<const unsigned char*>(buffer_.data() + start_);
  const std::uint32_t n = (static_cast<std::uint32_t>(h[0]) << 24) |
                          (static_cast<std::uint32_t>(h[1]) << 16) |
                          (static_cast<std::uint32_t>(h[2]) << 8) | h[3];
  if (n > max_) {
    poisoned_ = true;
    buffer_.clear();
    start_ = 0;
    return Result::kTooLarge;
  }
  if (buffered() - 4 < n) return Result::kNeedMore;
  payload.assign(buffer_, start_ + 4, n);
  start_ += 4 + n;
  // Resetting when everything has been consumed keeps a steady stream from growing the buffer.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return Result::kFrame;
}

}  // namespace webdesk
