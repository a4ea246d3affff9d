/*
 * Free functions that act on a window by handle, or on a dialog's child by control id, through the
 * window system. Each one looks the window up with Find first. A handle for a window that no
 * longer exists therefore gives false, an empty string, kUnchecked or kNoWindow. The item
 * functions resolve the id with ChildById and forward to the handle functions. Focus is stored on
 * the top-level window, and tab order follows the dialog's child order.
 */
#include "platform/ui/dialog_items.h"

#include "platform/ui/button_control.h"
#include "platform/ui/window_system.h"

namespace plat::ui {

namespace {
WindowSystem& Ws() { return WindowSystem::Get(); }
}  // namespace

// Resolves the id among the dialog's children through the window system.
Hwnd DialogItem(Hwnd dialog, std::uint32_t id) { return Ws().ChildById(dialog, id); }

bool SetWindowText(Hwnd window, std::string_view text) {
  Window* w = Ws().Find(window);
  // False both when the window is gone and when the window itself refuses the text.
  return w && w->SetText(text);
}

std::string WindowText(Hwnd window) {
  const Window* w = Ws().Find(window);
  return w ? w->text() : std::string();
}

bool EnableWindow(Hwnd window, bool enable) {
  Window* w = Ws().Find(window);
  if (!w) return false;
  w->SetEnabled(enable);
  return true;
}

bool IsWindowEnabled(Hwnd window) {
  const Window* w = Ws().Find(window);
  return w && w->enabled();
}

bool ShowWindow(Hwnd window, bool show) {
  Window* w = Ws().Find(window);
  if (!w) return false;
  // Showing a top-level window goes through the window system's Show. Hiding, and showing a child,
  // only change the visible flag.
  if (show && w->is_top_level()) Ws().Show(window);
  else w->SetVisible(show);
  return true;
}

bool IsWindowVisible(Hwnd window) {
  const Window* w = Ws().Find(window);
  return w && w->visible();
}

bool DestroyWindow(Hwnd window) { return Ws().Destroy(window); }

Hwnd ActiveWindow() { return Ws().ActiveWindow(); }

bool SetItemText(Hwnd dialog, std::uint32_t id, std::string_view text) {
  return SetWindowText(DialogItem(dialog, id), text);
}

std::string ItemText(Hwnd dialog, std::uint32_t id) { return WindowText(DialogItem(dialog, id)); }

bool EnableItem(Hwnd dialog, std::uint32_t id, bool enable) {
  return EnableWindow(DialogItem(dialog, id), enable);
}

bool ShowItem(Hwnd dialog, std::uint32_t id, bool show) {
  return ShowWindow(DialogItem(dialog, id), show);
}

bool CheckButton(Hwnd dialog, std::uint32_t id, int state) {
  auto* b = Ws().FindAs<ButtonControl>(DialogItem(dialog, id));
  return b && b->SetCheck(state);
}

int IsButtonChecked(Hwnd dialog, std::uint32_t id) {
  const auto* b = Ws().FindAs<ButtonControl>(DialogItem(dialog, id));
  // A missing item, or one that is not a button, reads as kUnchecked.
  return b ? b->check() : kUnchecked;
}

bool CheckRadioButton(Hwnd dialog, std::uint32_t first, std::uint32_t last, std::uint32_t check) {
  const Window* d = Ws().Find(dialog);
  if (!d) return false;
  bool found = false;
  // Every button child with an id in first..last inclusive is set; children that are not buttons
  // are skipped. With first 10, last 12 and check 11: 10 and 12 are cleared, 11 is checked, and
  // the result is true. With check 13, all three are cleared and the result is false.
  for (Hwnd c : d->children()) {
    auto* b = Ws().FindAs<ButtonControl>(c);
    if (!b || b->id() < first || b->id() > last) continue;
    b->SetCheck(b->id() == check ? kChecked : kUnchecked);
    found |= b->id() == check;
  }
  return found;
}

bool SetFocus(Hwnd control) {
  // The focus is recorded on the control's top-level window.
  const Hwnd top = Ws().TopLevelOf(control);
  Window* t = Ws().Find(top);
  if (!t) return false;
  // Focusing the top-level window itself clears its focus control.
  t->SetFocusControl(control == top ? kNoWindow : control);
  return true;
}

Hwnd Focus(Hwnd top_level) {
  const Window* t = Ws().Find(top_level);
  return t ? t->focus() : kNoWindow;
}

Hwnd NextDialogItem(Hwnd dialog, Hwnd control, bool previous) {
  const Window* d = Ws().Find(dialog);
  if (!d) return kNoWindow;
  const std::vector<Hwnd>& items = d->children();
  const int n = static_cast<int>(items.size());
  if (n == 0) return kNoWindow;
  // at stays -1 when 'control' is not a child, kNoWindow included.
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (items[static_cast<std::size_t>(i)] == control) at = i;
  }
  // Adding n-1 modulo n moves back one. With n = 4, from 2: (2 + 3) % 4 = 1.
  const int step = previous ? n - 1 : 1;
  // When 'control' is absent, forward starts at n-1 so the first step lands on 0, and backward
  // starts at 0 so it lands on n-1.
  int i = at < 0 ? (previous ? 0 : n - 1) : at;
  // At most n steps: every child is tried once, and the start control last, so a lone eligible
  // control returns itself.
  for (int k = 0; k < n; ++k) {
    i = (i + step) % n;
    const Window* w = Ws().Find(items[static_cast<std::size_t>(i)]);
    // A child qualifies only with the tab-stop style, visible and enabled, checked in that order.
    if (w && w->HasStyle(res::style::kTabStop) && w->visible() && w->enabled()) return w->handle();
  }
  return kNoWindow;
}

}  // namespace plat::ui
