/*
 * The static control compares the low five style bits with the icon or bitmap type, and SetImage
 * stores a picture's loaded bytes and reports the change.
 */
#include "platform/ui/static_control.h"

namespace plat::ui {

namespace st = res::style;

StaticControl::StaticControl() : Window(WindowKind::kStatic, res::control_class::kStatic) {}

bool StaticControl::is_icon() const { return (style() & 0x1F) == st::kSsIcon; }
bool StaticControl::is_bitmap() const { return (style() & 0x1F) == st::kSsBitmap; }

void StaticControl::SetImage(std::vector<std::uint8_t> bytes) {
  image_ = std::move(bytes);
  Changed();
}

}  // namespace plat::ui
