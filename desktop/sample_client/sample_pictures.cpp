/*
 * Builds an uncompressed 24-bit BMP file in memory. Put16 and Put32 write a 14-byte file header
 * and a 40-byte info header little-endian. The pixel rows come from Pixel, which draws three 16x16
 * pictures from simple shape tests and returns kMask everywhere else.
 */
#include "desktop/sample_client/sample_pictures.h"

#include <array>

namespace sample {

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

// Magenta, the same colour as kMaskColour in its 0x00BBGGRR form, so these pixels come out
// transparent in the image list.
constexpr Rgb kMask{255, 0, 255};

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The colour of pixel (x, y) of image 'n' (y counted from the top).
Rgb Pixel(int n, int x, int y) {
  // Folder: a tab on rows 3–4 and a body on rows 5–13 with a darker outline. Document: a white
  // page with a border and a blue line on every third row. Person: a head within radius 3 of (8,5)
  // and the upper half of a disc of radius 6 centred at (8,15).
  switch (n) {
    case 0:  // folder
      if (y >= 3 && y <= 4 && x >= 1 && x <= 6) return {214, 170, 60};
      if (y >= 5 && y <= 13 && x >= 1 && x <= 14) {
        return (y == 5 || y == 13 || x == 1 || x == 14) ? Rgb{170, 120, 30} : Rgb{246, 206, 96};
      }
      return kMask;
    case 1:  // document
      if (x >= 3 && x <= 12 && y >= 1 && y <= 14) {
        if (x == 3 || x == 12 || y == 1 || y == 14) return {90, 90, 110};
        if (y % 3 == 0 && x >= 5 && x <= 10) return {80, 110, 190};
        return {255, 255, 255};
      }
      return kMask;
    default: {  // person
      const int hx = x - 8, hy = y - 5;
      if (hx * hx + hy * hy <= 9) return {230, 180, 140};
      const int bx = x - 8, by = y - 15;
      if (by <= 0 && bx * bx + by * by <= 36) return {60, 110, 200};
      return kMask;
    }
  }
}

}  // namespace

std::vector<std::uint8_t> ImageStrip() {
  constexpr int kImages = 3, kSize = 16;
  constexpr int width = kImages * kSize, height = kSize;
  // 48 pixels × 3 bytes = 144, which divides by 4, so rows need no padding.
  constexpr int row = width * 3;  // already a multiple of 4
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  // File size: 14 + 40 + 144 × 16 = 2358 bytes.
  Put32(out, 14 + 40 + row * height);
  Put32(out, 0);
  // Pixel data starts right after the two headers, at offset 54.
  Put32(out, 14 + 40);
  Put32(out, 40);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, row * height);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = height - 1; y >= 0; --y) {  // bottom-up rows
    for (int x = 0; x < width; ++x) {
      // x / kSize picks the image and x % kSize the column within it, so x = 37 gives image 2,
      // column 5. Bytes go out blue, green, red, as BMP stores them.
      const Rgb p = Pixel(x / kSize, x % kSize, y);
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
    }
  }
  return out;
}

}  // namespace sample
