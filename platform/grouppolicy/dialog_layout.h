#pragma once
// Dialog templates built in code: controls placed in dialog units.
#include <cstdint>

#include "platform/resources/resource_types.h"

namespace plat::gp {

namespace style = res::style;
namespace control_class = res::control_class;

inline res::DialogControl Place(std::uint32_t id, const char* cls, const char* text,
                                std::uint32_t styles, int x, int y, int cx, int cy) {
  res::DialogControl control;
  control.id = id;
  control.class_name = cls;
  control.text = text;
  control.style = style::kChild | style::kVisible | styles;
  control.x = x;
  control.y = y;
  control.cx = cx;
  control.cy = cy;
  return control;
}

inline res::DialogTemplate PageFrame(const char* caption) {
  res::DialogTemplate t;
  t.caption = caption;
  t.style = style::kChild | style::kDsSetFont;
  t.cx = 252;
  t.cy = 218;
  t.font_name = "MS Shell Dlg";
  t.font_size = 8;
  return t;
}

}  // namespace plat::gp
