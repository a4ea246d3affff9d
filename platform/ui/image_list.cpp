/*
 * Works out how many images a bitmap strip holds by reading its pixel width from the PNG or bitmap
 * header. It appends strips to an image list whose image indices run on from strip to strip.
 */
#include "platform/ui/image_list.h"

#include <algorithm>

namespace plat::ui {

namespace {

// Little-endian 32-bit read; callers check that four bytes remain at 'at'.
std::int32_t ReadLe32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) |
                                   (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                                   (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

}  // namespace

int BitmapWidth(const std::vector<std::uint8_t>& bitmap) {
  // A PNG strip: the width is the first field of its IHDR chunk, big-endian.
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bitmap.size() >= 24 && std::equal(kPng, kPng + 8, bitmap.begin())) {
    // The signature is followed by the IHDR chunk's 4-byte length and 4-byte type, so the width
    // sits at bytes 16 to 19.
    const std::uint32_t w = (static_cast<std::uint32_t>(bitmap[16]) << 24) |
                            (static_cast<std::uint32_t>(bitmap[17]) << 16) |
                            (static_cast<std::uint32_t>(bitmap[18]) << 8) | bitmap[19];
    return w > 0 && w < 0x7FFFFFFF ? static_cast<int>(w) : 0;
  }
  std::size_t header = 0;
  // A .bmp file has a 14-byte file header before the info header; a packed bitmap starts with the
  // info header.
  if (bitmap.size() >= 2 && bitmap[0] == 'B' && bitmap[1] == 'M') header = 14;
  if (bitmap.size() < header + 8) return 0;
  const std::int32_t header_size = ReadLe32(bitmap, header);
  std::int32_t width = 0;
  if (header_size == 12) {
    // The old core header keeps 16-bit sizes.
    width = bitmap[header + 4] | (bitmap[header + 5] << 8);
  } else if (header_size >= 40) {
    width = ReadLe32(bitmap, header + 4);
  }
  return width > 0 ? width : 0;
}

int ImageList::Add(std::vector<std::uint8_t> bitmap, std::uint32_t mask_colour) {
  if (bitmap.empty()) return -1;
  const int width = BitmapWidth(bitmap);
  // For example, a 64-pixel-wide strip with cx 16 holds 4 images, while a 10-pixel strip or an
  // unreadable width counts as 1.
  const int n = width > 0 && cx_ > 0 ? std::max(1, width / cx_) : 1;
  const int first = count();
  strips_.push_back(ImageStrip{std::move(bitmap), mask_colour, first, n});
  return first;
}

int ImageList::count() const {
  return strips_.empty() ? 0 : strips_.back().first + strips_.back().count;
}

}  // namespace plat::ui
