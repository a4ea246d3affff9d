/*
 * Builds dialog templates in code. ModalFrame returns a captioned modal popup with a system menu
 * and an 8-point font, but with no controls. Callers then append controls made by Place, each
 * positioned by x, y, cx and cy in dialog units.
 */
#pragma once
// Dialog templates built in code: controls placed in dialog units.
#include <cstdint>
#include <string>

#include "platform/resources/resource_types.h"

namespace plat::ui::dialogs {

inline res::DialogControl Place(std::uint32_t id, const char* cls, std::string text,
                                std::uint32_t styles, int x, int y, int cx, int cy) {
  res::DialogControl control;
  control.id = id;
  control.class_name = cls;
  control.text = std::move(text);
  // Child and visible are added to every control, so callers pass only the styles particular to
  // that control.
  control.style = res::style::kChild | res::style::kVisible | styles;
  control.x = x;
  control.y = y;
  control.cx = cx;
  control.cy = cy;
  return control;
}

inline res::DialogTemplate ModalFrame(std::string caption, int cx, int cy) {
  res::DialogTemplate t;
  t.caption = std::move(caption);
  t.style = res::style::kPopup | res::style::kCaption | res::style::kSysMenu |
            res::style::kDsModalFrame | res::style::kDsSetFont;
  t.cx = cx;
  t.cy = cy;
  t.font_name = "MS Shell Dlg";
  t.font_size = 8;
  return t;
}

}  // namespace plat::ui::dialogs
