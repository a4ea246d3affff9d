#pragma once
// Length-prefixed frames on a stream socket: a 4-byte big-endian length, then that many bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace plat::ui {

// The largest frame either side accepts.
constexpr std::size_t kMaxFrame = 16u << 20;

// Writes a whole frame; false when the peer is gone or the payload is too large. Never raises
// SIGPIPE.
bool WriteFrame(int fd, std::string_view payload);

enum class FrameRead { kOk, kClosed, kTooLarge, kError };
// Blocks for one whole frame.
FrameRead ReadFrame(int fd, std::string& payload, std::size_t max = kMaxFrame);

}  // namespace plat::ui
