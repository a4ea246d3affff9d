/*
 * Wraps one top-level frame window, held by the window system under the handle hwnd_. Create
 * builds a hidden frame with a caption and system menu and registers this object as its message
 * handler. The other methods forward to the window system by handle, and do nothing or return
 * false or kNoWindow once the handle is gone. WindowGone and DestroyWindow both reset the handle,
 * so the object can be created again.
 */
#include "platform/ui/frame_window.h"

#include <memory>

#include "platform/ui/control_factory.h"
#include "platform/ui/window_system.h"

namespace plat::ui {

FrameWindow::~FrameWindow() {
  // As for dialogs: the derived object is gone, so no destroy message reaches it.
  if (Window* w = WindowSystem::Get().Find(hwnd_)) {
    w->set_handler(nullptr);
    WindowSystem::Get().Destroy(hwnd_);
  }
}

bool FrameWindow::Create(std::string_view title, Rect rect, Hwnd owner) {
  if (hwnd_ != kNoWindow) return false;
  namespace st = res::style;
  auto window = std::make_unique<Window>(WindowKind::kFrame, "Frame");
  window->Init(0, st::kCaption | st::kSysMenu, 0, rect, std::string(title));
  // Kept hidden until Show, so controls and the menu can be added first.
  window->SetVisible(false);
  window->set_handler(this);
  hwnd_ = WindowSystem::Get().Add(std::move(window), kNoWindow, owner);
  return hwnd_ != kNoWindow;
}

void FrameWindow::Show() {
  if (hwnd_ != kNoWindow) WindowSystem::Get().Show(hwnd_);
}

void FrameWindow::DestroyWindow() {
  if (hwnd_ != kNoWindow) WindowSystem::Get().Destroy(hwnd_);
  hwnd_ = kNoWindow;
}

void FrameWindow::WindowGone(Hwnd window) {
  if (window == hwnd_) hwnd_ = kNoWindow;
}

Hwnd FrameWindow::AddControl(const res::DialogControl& line) {
  return hwnd_ == kNoWindow ? kNoWindow : plat::ui::AddControl(hwnd_, line);
}

Hwnd FrameWindow::Item(std::uint32_t id) const { return WindowSystem::Get().ChildById(hwnd_, id); }

bool FrameWindow::SetMenu(std::optional<res::Menu> menu) {
  Window* w = WindowSystem::Get().Find(hwnd_);
  if (!w) return false;
  w->SetMenu(std::move(menu));
  return true;
}

bool FrameWindow::SetMenuItemState(std::uint32_t command, bool grayed, bool checked) {
  Window* w = WindowSystem::Get().Find(hwnd_);
  return w && w->SetMenuItemState(command, grayed, checked);
}

}  // namespace plat::ui
