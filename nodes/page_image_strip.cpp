/*
 * Builds a 16x16 image list from one module bitmap strip, drawing the strip's teal mask colour
 * transparent; an empty bitmap leaves the list empty.
 */
#include "nodes/page_image_strip.h"

#include <vector>

#include "snapin/framework/module_resources.h"

namespace {

// The module's strips draw this colour transparent.
constexpr std::uint32_t kStripMask = plat::ui::Rgb(0, 128, 128);

}  // namespace

plat::ui::ImageList PageImageStrip(std::uint32_t bitmap_id) {
  plat::ui::ImageList images(16, 16);
  const plat::mmc::ImageBytes bytes = SnapInBitmap(bitmap_id);
  if (!bytes.empty()) images.Add(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), kStripMask);
  return images;
}
