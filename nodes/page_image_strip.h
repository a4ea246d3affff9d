#pragma once
// A small (16x16) image list from one of the module's bitmap strips, for the pages' lists.
#include <cstdint>

#include "platform/ui/image_list.h"

plat::ui::ImageList PageImageStrip(std::uint32_t bitmap_id);
