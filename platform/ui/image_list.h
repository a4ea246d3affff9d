#pragma once
// An image list: bitmaps of equal-sized images side by side, each with the colour that is
// drawn transparent. The bytes and the mask colour are kept as given; drawing is the
// display's job.
#include <cstdint>
#include <vector>

namespace plat::ui {

// A colour as the platform writes it: 0x00BBGGRR.
constexpr std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
         (static_cast<std::uint32_t>(b) << 16);
}

// Which of a list or tree view's image lists.
enum class ImageListKind { kNormal = 0, kSmall = 1, kState = 2 };

struct ImageStrip {
  std::vector<std::uint8_t> bitmap;  // a .bmp file or a packed device-independent bitmap
  std::uint32_t mask_colour = 0;
  int first = 0;  // index of its first image in the list
  int count = 0;
};

class ImageList {
 public:
  explicit ImageList(int cx = 16, int cy = 16) : cx_(cx), cy_(cy) {}

  // Adds a bitmap; the number of images is its width divided by the image width (1 when the
  // width cannot be read). Returns the index of its first image, or -1 for empty bytes.
  int Add(std::vector<std::uint8_t> bitmap, std::uint32_t mask_colour);

  int cx() const { return cx_; }
  int cy() const { return cy_; }
  int count() const;
  const std::vector<ImageStrip>& strips() const { return strips_; }
  bool empty() const { return strips_.empty(); }

 private:
  int cx_, cy_;
  std::vector<ImageStrip> strips_;
};

// The pixel width of a .bmp file, packed bitmap or PNG file, or 0 when it cannot be read.
int BitmapWidth(const std::vector<std::uint8_t>& bitmap);

}  // namespace plat::ui
