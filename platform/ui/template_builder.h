#pragma once
// Dialog templates built in code, for the platform's own dialogs: controls placed in dialog
// units, and the frames of a modal dialog and of a property page in the usual font.
#include <cstdint>
#include <string>

#include "platform/resources/resource_types.h"

namespace plat::ui {

inline res::DialogControl Place(std::uint32_t id, const char* cls, std::string text,
                                std::uint32_t styles, int x, int y, int cx, int cy) {
  res::DialogControl control;
  control.id = id;
  control.class_name = cls;
  control.text = std::move(text);
  control.style = res::style::kChild | res::style::kVisible | styles;
  control.x = x;
  control.y = y;
  control.cx = cx;
  control.cy = cy;
  return control;
}

inline res::DialogTemplate DialogFrame(std::string caption, std::uint32_t style, int cx, int cy) {
  res::DialogTemplate t;
  t.caption = std::move(caption);
  t.style = style | res::style::kDsSetFont;
  t.cx = cx;
  t.cy = cy;
  t.font_name = "MS Shell Dlg";
  t.font_size = 8;
  return t;
}

inline res::DialogTemplate ModalFrame(std::string caption, int cx, int cy) {
  namespace st = res::style;
  return DialogFrame(std::move(caption), st::kPopup | st::kCaption | st::kSysMenu | st::kDsModalFrame,
                     cx, cy);
}

inline res::DialogTemplate PageFrame(std::string caption, int cx, int cy) {
  return DialogFrame(std::move(caption), res::style::kChild, cx, cy);
}

}  // namespace plat::ui
