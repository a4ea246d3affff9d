#pragma once
// Pictures drawn in code for the sample: a strip of 16x16 images as a .bmp file.
#include <cstdint>
#include <vector>

namespace sample {

// The colour drawn transparent in the strip (0x00BBGGRR).
inline constexpr std::uint32_t kMaskColour = 0x00FF00FF;

// Three 16x16 images side by side: a folder, a document and a person, on the mask colour.
std::vector<std::uint8_t> ImageStrip();

}  // namespace sample
