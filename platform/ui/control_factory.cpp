/*
 * Turns dialog template data into windows held by the window system. MakeControl maps a template
 * class name to a control object. AddControl initialises that control from one template line and
 * adds it under a parent. BuildDialog first creates the dialog window from the template header,
 * then adds each control line in template order. It also records the first default push button it
 * meets as the dialog's default id. Coordinates, styles and the font pass through unchanged.
 */
#include "platform/ui/control_factory.h"

#include "platform/base/text.h"
#include "platform/ui/animation_control.h"
#include "platform/ui/button_control.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/static_control.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/tree_view_control.h"
#include "platform/ui/web_view_control.h"
#include "platform/ui/window_system.h"

namespace plat::ui {

namespace cc = res::control_class;

// Names are tested in a fixed order, ignoring case, and the first match wins. Any other name still
// yields a window, kind kUnknown, that keeps the name, so a template never fails on an unknown
// class.
std::unique_ptr<Window> MakeControl(std::string_view class_name) {
  if (EqualsNoCase(class_name, cc::kButton)) return std::make_unique<ButtonControl>();
  if (EqualsNoCase(class_name, cc::kEdit)) return std::make_unique<EditControl>();
  if (EqualsNoCase(class_name, cc::kStatic)) return std::make_unique<StaticControl>();
  if (EqualsNoCase(class_name, cc::kListBox)) return std::make_unique<ListBoxControl>();
  if (EqualsNoCase(class_name, cc::kComboBox)) return std::make_unique<ComboBoxControl>();
  if (EqualsNoCase(class_name, cc::kListView)) return std::make_unique<ListViewControl>();
  if (EqualsNoCase(class_name, cc::kTreeView)) return std::make_unique<TreeViewControl>();
  if (EqualsNoCase(class_name, cc::kAnimate)) return std::make_unique<AnimationControl>();
  if (EqualsNoCase(class_name, TabControl::kClassName)) return std::make_unique<TabControl>();
  if (EqualsNoCase(class_name, WebViewControl::kClassName)) {
    return std::make_unique<WebViewControl>();
  }
  return std::make_unique<Window>(WindowKind::kUnknown, std::string(class_name));
}

Hwnd AddControl(Hwnd parent, const res::DialogControl& line) {
  // Each line's control is created and then added; any class name gives a window, unknown or not.
  auto control = MakeControl(line.class_name);
  // A template id of 0xFFFFFFFF is replaced by kStaticId. The rectangle is the template's x, y,
  // cx, cy as given.
  control->Init(line.id == 0xFFFFFFFFu ? kStaticId : line.id, line.style, line.ex_style,
                Rect{line.x, line.y, line.cx, line.cy}, line.text);
  // Controls are added with no owner; Add's result is kNoWindow when the parent is gone.
  return WindowSystem::Get().Add(std::move(control), parent, kNoWindow);
}

Hwnd BuildDialog(const res::DialogTemplate& dialog, std::uint32_t template_id, Hwnd parent,
                 Hwnd owner, MessageMap* handler) {
  WindowSystem& ws = WindowSystem::Get();
  // The dialog window gets id 0 and keeps the template's style, ex-style, rectangle and caption.
  auto window = std::make_unique<Window>(WindowKind::kDialog, "#32770");
  window->Init(0, dialog.style, dialog.ex_style, Rect{dialog.x, dialog.y, dialog.cx, dialog.cy},
               dialog.caption);
  // The template id is kept on the window so it can be found by that number later.
  window->set_template_id(template_id);
  window->SetFont(dialog.font_name, dialog.font_size);
  // From here on, the dialog's messages go to 'handler'.
  window->set_handler(handler);
  // A parentless dialog starts hidden. Dialog::Create shows it only when the template has the
  // visible style, and a child page keeps its template visibility.
  if (parent == kNoWindow) window->SetVisible(false);  // shown when ready
  const Hwnd h = ws.Add(std::move(window), parent, owner);
  // Nothing is added when the dialog itself could not be added.
  if (h == kNoWindow) return kNoWindow;

  // Zero means no default button yet; the test in the loop keeps only the first match.
  std::uint32_t default_id = 0;
  for (const res::DialogControl& c : dialog.controls) {
    const Hwnd control = AddControl(h, c);
    // Only the low four style bits give the button type. For example, style 0x50010003 gives 3,
    // and that line counts only when 3 equals kBsDefPushButton.
    if (default_id == 0 && ws.Find(control)->kind() == WindowKind::kButton &&
        (c.style & 0xF) == res::style::kBsDefPushButton) {
      default_id = c.id;
    }
  }
  // Stored even when it is 0, so a dialog without a default push button gets default id 0.
  if (Window* w = ws.Find(h)) w->SetDefaultId(default_id);
  return h;
}

}  // namespace plat::ui
