/*
 * Two helpers that fill the resource records for a dialog built in code. DialogLine makes one
 * control and always adds the child and visible styles to the style it is given. DialogFrame makes
 * a visible modal popup with a caption and a system menu, in 8-point "MS Shell Dlg".
 */
#pragma once
// Template lines for the console's own dialogs, which are laid out in code.
#include <cstdint>

#include "platform/resources/resource_types.h"

namespace mconsole {

inline plat::res::DialogControl DialogLine(std::uint32_t id, const char* cls, const char* text,
                                           std::uint32_t style, int x, int y, int cx, int cy) {
  plat::res::DialogControl line;
  line.id = id;
  line.class_name = cls;
  line.text = text;
  // Callers pass only the extra style bits; the child and visible bits are ORed in whatever is
  // passed.
  line.style = plat::res::style::kChild | plat::res::style::kVisible | style;
  line.x = x;
  line.y = y;
  line.cx = cx;
  line.cy = cy;
  return line;
}

inline plat::res::DialogTemplate DialogFrame(const char* caption, int cx, int cy) {
  plat::res::DialogTemplate t;
  t.caption = caption;
  t.style = plat::res::style::kPopup | plat::res::style::kCaption | plat::res::style::kSysMenu |
            plat::res::style::kDsModalFrame | plat::res::style::kVisible;
  t.cx = cx;
  t.cy = cy;
  t.font_name = "MS Shell Dlg";
  t.font_size = 8;
  return t;
}

}  // namespace mconsole
