/*
 * Sends and receives length-prefixed frames over a stream socket. WriteFrame writes a 4-byte
 * big-endian length and then the payload. ReadFrame reads that length, checks it against the
 * caller's limit and then reads exactly that many bytes. Both loop over partial transfers through
 * the two local helpers, which retry calls interrupted by a signal.
 */
#include "platform/ui/frame_io.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace plat::ui {

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// 1: read all; 0: the peer closed before anything was read; -1: error or closed midway.
int ReadAll(int fd, char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::recv(fd, data + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte read is the peer's orderly close: before any byte it is a clean end, and after
    // some bytes it is a cut-off frame.
    if (n == 0) return done == 0 ? 0 : -1;
    if (n < 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return 1;
}

}  // namespace

bool WriteFrame(int fd, std::string_view payload) {
  if (payload.size() > kMaxFrame) return false;
  const auto n = static_cast<std::uint32_t>(payload.size());
  // Each byte takes eight bits of the length, highest first: a 258-byte payload gets the header 00
  // 00 01 02.
  const char header[4] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                          static_cast<char>(n >> 8), static_cast<char>(n)};
  return WriteAll(fd, header, 4) && WriteAll(fd, payload.data(), payload.size());
}

FrameRead ReadFrame(int fd, std::string& payload, std::size_t max) {
  unsigned char header[4];
  const int got = ReadAll(fd, reinterpret_cast<char*>(header), 4);
  if (got == 0) return FrameRead::kClosed;
  if (got < 0) return FrameRead::kError;
  const std::uint32_t n = (static_cast<std::uint32_t>(header[0]) << 24) |
                          (static_cast<std::uint32_t>(header[1]) << 16) |
                          (static_cast<std::uint32_t>(header[2]) << 8) | header[3];
  if (n > max) return FrameRead::kTooLarge;
  payload.resize(n);
  if (n > 0 && ReadAll(fd, payload.data(), n) != 1) return FrameRead::kError;
  return FrameRead::kOk;
}

}  // namespace plat::ui
