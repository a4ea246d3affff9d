/*
 * Checks that two ImageListObjects sharing one ImageStore give their images separate indexes in
 * the list. A 64-pixel-wide strip counts as four 16-pixel images. A picture whose width cannot be
 * read counts as one. An empty strip is refused.
 */
#include "console/image_list_object.h"

#include <gtest/gtest.h>

namespace mconsole {
namespace {

// The first bytes of a PNG file of the given width and height 16: enough to be measured.
std::vector<std::uint8_t> PngHeader(std::uint32_t width) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // The width is written most significant byte first.
  for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>(width >> shift));
  for (std::uint8_t b : {0, 0, 0, 16}) png.push_back(b);
  return png;
}

TEST(ImageListObject, MapsEachSnapinsNumbersIntoTheSharedList) {
  auto store = std::make_shared<ImageStore>();
  int applied = 0;
  store->apply = [&](const plat::ui::ImageList&) { ++applied; };
  auto first = plat::com::MakeComObject<ImageListObject>(store);
  auto second = plat::com::MakeComObject<ImageListObject>(store);
  const auto png = PngHeader(64);  // four 16x16 images side by side
  ASSERT_EQ(first->ImageListSetStrip(png, png, 0, 0x808000), S_OK);
  ASSERT_EQ(second->ImageListSetStrip(png, png, 0, 0x808000), S_OK);
  EXPECT_EQ(first->Map(3), 3);
  // The first strip added 64 / 16 = 4 images at list indexes 0 to 3, so the second strip starts at
  // 4.
  EXPECT_EQ(second->Map(0), 4) << "the second snap-in's image 0 comes after the first's strip";
  EXPECT_EQ(store->list.count(), 8);
  // One apply call for each successful strip.
  EXPECT_EQ(applied, 2);
  const std::vector<std::uint8_t> unreadable = {1, 2, 3};
  ASSERT_EQ(second->ImageListSetStrip(unreadable, unreadable, 10, 0), S_OK);
  // The list already holds 8 images, so the single unreadable picture goes to index 8.
  EXPECT_EQ(second->Map(10), 8) << "a picture of unknown width is one image";
  EXPECT_EQ(second->ImageListSetStrip({}, {}, 0, 0), E_INVALIDARG);
}

}  // namespace
}  // namespace mconsole
