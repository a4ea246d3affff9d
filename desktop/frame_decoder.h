#pragma once
// Splits the byte stream of a client connection into frames (a 4-byte big-endian length,
// then that many bytes) as the bytes arrive, without ever waiting for more. A length above the
// limit poisons the stream: nothing after it can be trusted.
#include <cstddef>
#include <string>

#include "platform/ui/frame_io.h"

namespace webdesk {

class FrameDecoder {
 public:
  explicit FrameDecoder(std::size_t max_frame = plat::ui::kMaxFrame) : max_(max_frame) {}

  void Feed(const char* data, std::size_t size);

  enum class Result { kFrame, kNeedMore, kTooLarge };
  // The next whole frame, if one has arrived.
  Result Next(std::string& payload);

  // Bytes received but not yet handed out.
  std::size_t buffered() const { return buffer_.size() - start_; }

 private:
  std::size_t max_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool poisoned_ = false;
};

}  // namespace webdesk
